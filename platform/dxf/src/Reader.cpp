// The outer read functions: bytes or a file in, a database (or the one error) out. The file
// version is the only part of the reader that touches the file system.
#include "dxf/Reader.h"

#include "AsciiText.h"
#include "DrawingBuilder.h"
#include "MappedFile.h"
#include "dxf/Record.h"
#include "dxf/Tokenizer.h"

#include <algorithm>
#include <cad/DatabaseBuilder.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dxf {
namespace {

class FileSource final : public ByteSource
{
public:
    explicit FileSource(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t read(char* buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, size);
            if (got >= 0) {
                m_done += static_cast<std::uint64_t>(got);
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR)
                throw ReadFailure(PositionKind::Offset, m_done,
                                  std::string("read error: ") + std::strerror(errno));
        }
    }
    std::uint64_t size() const override { return m_size; }

private:
    int m_fd;
    std::uint64_t m_size;
    std::uint64_t m_done = 0;
};

// The place of the first record in an ENTITIES section whose handle (group 5) is handle, or
// none. Only a drawing with repeated handles needs it, so it reads the bytes again rather than
// have every read keep the place of every handle.
std::optional<std::uint64_t> firstUseOf(std::string_view bytes, InputBuffer::Passed passed,
                                        Adesk::UInt64 handle)
{
    try {
        InputBuffer input(bytes, {}, passed);
        Warnings seenBefore;
        const std::unique_ptr<Tokenizer> tokenizer = makeTokenizer(input, seenBefore);
        Group group;
        bool sectionStarts = false;
        bool inEntities = false;
        std::uint64_t record = 0;
        while (tokenizer->next(group)) {
            const std::string_view value = trimBlanks(group.text);
            Adesk::UInt64 found = 0;
            if (group.code == 0) {
                record = group.position;
                sectionStarts = value == "SECTION";
                inEntities = inEntities && value != "ENDSEC";
            } else if (sectionStarts && group.code == 2) {
                inEntities = value == "ENTITIES";
                sectionStarts = false;
            } else if (inEntities && group.code == 5 && parseHandle(value, found) &&
                       found == handle) {
                return record;
            }
        }
    } catch (const ReadFailure&) {
        // Read once already; a stretch the structure layer read past is no place to look.
    }
    return std::nullopt;
}

Drawing readFrom(InputBuffer& input, std::string_view path, const ReadOptions& options,
                 std::uint64_t size, const detail::DrawingBuilder::FirstUse& firstUse = {})
{
    Drawing drawing;
    try {
        auto database = std::make_unique<AcDbDatabase>(true, true);
        // A survey drawing spends about 136 bytes of DXF per entity: room for that many saves
        // the copies (and the peak memory) of growing the object table.
        cad::DatabaseBuilder(*database).reserve(static_cast<std::size_t>(size / 128));
        detail::DrawingBuilder builder(*database, drawing.warnings, options);
        drawing.error = readStructure(
            path, input, builder, drawing.warnings,
            ReadThreads{options.threads.value_or(defaultReadThreads(size)), options.chunkBytes});
        if (drawing.error)
            return drawing;
        builder.finish(firstUse);
        cad::DatabaseBuilder(*database).releaseUnusedRoom(); // the estimate above was generous
        drawing.entityCounts = builder.entityCounts();
        drawing.database = std::move(database);
    } catch (const ReadFailure& failure) {
        drawing.error = failure.error();
        drawing.error->path = path;
    } catch (const std::bad_alloc&) {
        drawing.database.reset();
        drawing.error =
            DxfError{std::string(path), PositionKind::None, 0, "not enough memory to read it"};
    }
    return drawing;
}

// Reads the file through a mapping of it; neither a database nor an error when it cannot be
// mapped.
Drawing readMapped(int fd, const std::string& path, const ReadOptions& options, std::uint64_t size)
{
    const std::unique_ptr<detail::MappedFile> mapped = detail::MappedFile::map(fd, size);
    if (!mapped)
        return {};
    InputBuffer input(mapped->bytes(), options.progress, InputBuffer::Passed::Released);
    const std::string_view bytes = mapped->bytes();
    Drawing drawing = readFrom(input, path, options, size, [bytes](Adesk::UInt64 handle) {
        return firstUseOf(bytes, InputBuffer::Passed::Released, handle);
    });
    if (const std::optional<std::uint64_t> now = mapped->shortenedTo()) {
        drawing.database.reset();
        drawing.entityCounts.clear();
        drawing.error =
            DxfError{path, PositionKind::None, 0,
                     "the file was cut to " + std::to_string(*now) +
                         " bytes while it was read (it had " + std::to_string(size) + ")"};
    }
    return drawing;
}

} // namespace

unsigned defaultReadThreads(std::uint64_t bytes)
{
    // Measured on survey drawings (whole processes, a busy machine): up to about 2 MB a drawing
    // reads fastest on one thread, as starting threads and giving each its chunks and object
    // storage costs 1 to 3 ms; from about 3 MB on threads gain, and a thread for every MiB
    // goes on gaining up to 8.
    constexpr std::uint64_t kBytesPerThread = std::uint64_t(1) << 20;
    const auto bySize = static_cast<unsigned>(std::min<std::uint64_t>(bytes / kBytesPerThread, 8));
    return std::max(1u, std::min(bySize, std::thread::hardware_concurrency()));
}

std::optional<unsigned> parseReadThreads(std::string_view text)
{
    unsigned threads = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), threads);
    if (ec != std::errc() || end != text.data() + text.size() || threads < 1 ||
        threads > kMaxReadThreads)
        return std::nullopt;
    return threads;
}

Drawing readDrawing(std::string_view bytes, std::string_view path, const ReadOptions& options)
{
    InputBuffer input(bytes, options.progress);
    return readFrom(input, path, options, bytes.size(), [bytes](Adesk::UInt64 handle) {
        return firstUseOf(bytes, InputBuffer::Passed::Kept, handle);
    });
}

Drawing readDrawing(ByteSource& source, std::string_view path, const ReadOptions& options)
{
    InputBuffer input(source, options.progress);
    return readFrom(input, path, options, source.size());
}

Drawing openDrawing(const std::string& path, const ReadOptions& options)
{
    const auto failed = [&path](const std::string& cause) {
        Drawing drawing;
        drawing.error = DxfError{path, PositionKind::None, 0, cause};
        return drawing;
    };
    // Opened without waiting: opening a FIFO for reading blocks until a writer comes, and
    // anything but a regular file is refused once it is open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failed(std::string("cannot open it: ") + std::strerror(errno));
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return failed("not a regular file");
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    Drawing drawing = readMapped(fd, path, options, size);
    if (!drawing.database && !drawing.error) {
        FileSource source(fd, size);
        drawing = readDrawing(source, path, options);
    } else {
        ::close(fd);
    }
    if (drawing.database)
        cad::DatabaseBuilder(*drawing.database).setFileName(path);
    return drawing;
}

} // namespace dxf
