// A drawing file mapped into memory, so that the reader takes its bytes where the page cache
// holds them instead of copying them first. Private to the reader.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace dxf::detail {

// While a mapping is being read, a program that shortens the file would make the pages past
// its new end fault (SIGBUS) and end the process: such a fault maps zeros in their place and
// is remembered, and the read is reported as failed. One mapping is guarded at a time.
class MappedFile
{
public:
    // Null when the file cannot be mapped or another mapping is being read: the caller then
    // reads the file in chunks. fd stays the caller's and must stay open while this lives.
    static std::unique_ptr<MappedFile> map(int fd, std::uint64_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {m_begin, m_size}; }
    // The file's size now, if pages past its end were met: it was shortened while it was read.
    std::optional<std::uint64_t> shortenedTo() const;

private:
    MappedFile(int fd, const char* begin, std::size_t size) : m_fd(fd), m_begin(begin), m_size(size)
    {
    }

    int m_fd;
    const char* m_begin;
    std::size_t m_size;
};

} // namespace dxf::detail
