// Where the reader's bytes come from: the whole drawing in memory or a source read in chunks,
// seen by the tokenizers as one sliding window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace dxf {

namespace detail {
class PageReleaser;
}

// A stream of bytes; read() returns 0 only at the end and throws ReadFailure on an I/O error.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    virtual std::uint64_t size() const = 0; // total bytes if known, else 0
};

// Told how far reading has come; returning false cancels the read.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The longest line (ASCII) or string value (binary) the reader accepts.
inline constexpr std::size_t kMaxLineLength = 1 << 20;

class InputBuffer
{
public:
    static constexpr std::size_t kChunk = 1 << 20;

    // What becomes of the pages of input in memory that reading has passed: those of a mapped
    // file are handed back to the system, so that the file does not add to the process's memory
    // (the system reads them again from the file should they be needed).
    enum class Passed
    {
        Kept,
        Released
    };
    explicit InputBuffer(std::string_view bytes, Progress progress = {},
                         Passed passed = Passed::Kept);
    explicit InputBuffer(ByteSource& source, Progress progress = {});
    // Returns once the passed pages it handed back are gone.
    ~InputBuffer();

    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;

    const char* begin() const { return m_begin; }
    const char* end() const { return m_end; }

    // Makes more input visible after end(), keeping the bytes from keep on (keep is moved to
    // where they now are). Returns false at the end of the input.
    bool fill(const char*& keep);
    // Copies up to size bytes from pos on to out, reading past the window straight from the
    // source; pos moves past them. Fewer bytes only at the end of the input.
    std::size_t take(const char*& pos, char* out, std::size_t size);
    // Undoes the last bytes that take handed out, which were not needed: the window then
    // starts with them at pos.
    void giveBack(const char*& pos, std::string_view bytes);

    // Whether the input is all in memory, and then the bytes from pos to its end, which stay in
    // place while the buffer lives. Those handed out so are taken with takeInPlace, and done with
    // once readers have passed them.
    bool inMemory() const { return m_source == nullptr; }
    std::string_view inPlace(const char* pos) const;
    void takeInPlace(const char*& pos, std::size_t size);
    void passed(const char* pos) { release(pos); }

    std::uint64_t offsetOf(const char* p) const
    {
        return m_base + static_cast<std::uint64_t>(p - m_begin);
    }
    std::uint64_t total() const { return m_total; }

private:
    void report();
    // Hands back the pages before p, if passed pages are released.
    void release(const char* p);

    std::string_view m_memory;
    ByteSource* m_source = nullptr;
    std::vector<char> m_storage;
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    std::uint64_t m_base = 0; // offset of m_begin in the input
    std::uint64_t m_total = 0;
    bool m_exhausted = false;
    Progress m_progress;
    Passed m_passed = Passed::Kept;
    static constexpr std::size_t kReleases = 32;
    static constexpr std::size_t kLargestRelease = std::size_t{32} << 20;
    const char* m_released = nullptr; // memory before it is handed back
    std::size_t m_pageSize = 0;
    std::size_t m_releaseStep = 0;                    // bytes handed back at once
    std::unique_ptr<detail::PageReleaser> m_releaser; // made by the first release
};

} // namespace dxf
