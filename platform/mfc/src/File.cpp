// CFile and CStdioFile over the replaceable system calls of <mfc/FileSeam.h>.
#include "FileReplacement.h"

#include <afx.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mfc/FileSeam.h>
#include <mfc/FileWriting.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int systemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}
ssize_t systemWrite(int fd, const void* buffer, size_t count)
{
    return ::write(fd, buffer, count);
}
int systemClose(int fd)
{
    return ::close(fd);
}

constexpr mfc::FileSystemCalls kSystemCalls{&systemOpen, &systemWrite, &systemClose};
// Opens, writes and closes in this file go through this pointer, which is never null:
// setFileSystemCalls puts the system's table back when it is given none.
const mfc::FileSystemCalls* g_calls = &kSystemCalls;

constexpr std::size_t kBufferSize = 64 * 1024;

bool parentExists(const std::string& path)
{
    // A bare name lies in the current folder, which counts as there; for /x.txt the slash is at 0
    // and the parent is the root, not an empty string.
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return true;
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st
    {
    };
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file and a missing folder both give ENOENT. With modeCreate the file's own absence
// cannot be the reason, so the path is blamed; without it the parent is looked up: /data/x.txt is
// badPath if /data is missing, and otherwise takes the general mapping.
int openCause(int err, const std::string& path, UINT flags)
{
    if (err == ENOENT && ((flags & CFile::modeCreate) || !parentExists(path)))
        return CFileException::badPath;
    return CFileException::OsErrorToException(err);
}

// Returns FALSE so that an open can fill the caller's exception and fail in one return statement;
// error may be null.
BOOL fail(CFileException* error, const std::string& path, int cause, int err)
{
    if (error) {
        error->m_cause = cause;
        error->m_lOsError = err;
        error->m_strFileName = path.c_str();
    }
    return FALSE;
}

// The framework's compatibility mode and its exclusive one deny others every access.
bool locksExclusively(UINT openFlags)
{
    const UINT share = openFlags & 0x70;
    return share == CFile::shareCompat || share == CFile::shareExclusive ||
           (share == CFile::shareDenyWrite && (openFlags & 3) != CFile::modeRead);
}

std::function<void(const mfc::FileOutcome&)>& outcomeSink()
{
    // Never destroyed: modules may write files at exit.
    static auto& sink = *new std::function<void(const mfc::FileOutcome&)>;
    return sink;
}

void reportOutcome(const mfc::FileOutcome& outcome)
{
    if (outcomeSink())
        outcomeSink()(outcome);
}

} // namespace

namespace mfc {
const FileSystemCalls& defaultFileSystemCalls()
{
    return kSystemCalls;
}
// The table is not copied, so it must outlive its use here.
void setFileSystemCalls(const FileSystemCalls* calls)
{
    g_calls = calls ? calls : &kSystemCalls;
}
const FileSystemCalls& fileSystemCalls()
{
    return *g_calls;
}
// An empty function switches the reports off, as reportOutcome tests the sink before calling it.
void setFileOutcomeSink(std::function<void(const FileOutcome&)> sink)
{
    outcomeSink() = std::move(sink);
}
} // namespace mfc

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CFile::CFile() = default;

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Reached with a file still open, this is a drop and not a close: errors are swallowed, as a
// destructor must not throw, and a replacement's target keeps its old contents.
CFile::~CFile()
{
    if (m_hFile != hFileNull)
        closeHandle(false);
}

CString CFile::GetFileName() const
{
    int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

// Opens like the framework: no sharing unless asked (an exclusive lock that another holder of a
// lock on the file makes fail with a sharing violation). A file to be created or emptied is
// written beside itself until Close.
BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    if (m_hFile != hFileNull)
        Abort();
    // A null name is treated as an empty one, which fails below as badPath without touching the
    // file system.
    std::string path = fileName ? fileName : "";
    m_strFileName = path.c_str();
    m_bytesWritten = 0;
    // modeCreate | modeWrite goes to openReplacement; with modeNoTruncate added, or without
    // modeCreate, the old contents matter and the file is opened in place.
    const bool replaces =
        (openFlags & modeCreate) && !(openFlags & modeNoTruncate) && (openFlags & 3) != modeRead;
    CFileException local;
    // The sink is told the cause and the system error even when the caller passes no exception,
    // hence the local one.
    CFileException* failure = error ? error : &local;
    const BOOL opened = path.empty() ? fail(failure, path, CFileException::badPath, ENOENT)
                        : replaces   ? openReplacement(path, openFlags, failure)
                                     : openInPlace(path, openFlags, failure);
    if (!opened)
        reportOutcome({path, false, failure->m_cause, static_cast<int>(failure->m_lOsError), 0});
    return opened;
}

BOOL CFile::openReplacement(const std::string& path, UINT openFlags, CFileException* error)
{
    mfc::detail::Replacement::Failure failure;
    m_replacement = mfc::detail::Replacement::prepare(path, locksExclusively(openFlags), failure);
    if (!m_replacement)
        return fail(error, path, failure.cause, failure.osError);
    // The descriptor is borrowed: the replacement closes it in commit or discard, so closeHandle
    // must not close it as well.
    m_hFile = m_replacement->fd();
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

BOOL CFile::openInPlace(const std::string& path, UINT openFlags, CFileException* error)
{
    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    default:
        flags |= O_RDWR;
        break;
    }
    // O_CREAT comes without O_TRUNC: a file that already exists keeps its contents on this path.
    if (openFlags & modeCreate)
        flags |= O_CREAT;
    int fd = mfc::fileSystemCalls().open(path.c_str(), flags, 0666);
    if (fd < 0)
        return fail(error, path, openCause(errno, path, openFlags), errno);
    const UINT share = openFlags & 0x70;
    if (share == shareCompat || share == shareExclusive || share == shareDenyWrite) {
        // Readers that deny writing share their lock and can hold the file together, while a
        // writer's LOCK_EX conflicts with them. LOCK_NB makes a conflict fail at once instead of
        // waiting. Other flock errors are let pass, and the file opens unlocked.
        int lockKind = (share == shareDenyWrite && (openFlags & 3) == modeRead) ? LOCK_SH : LOCK_EX;
        if (::flock(fd, lockKind | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
            int err = errno;
            mfc::fileSystemCalls().close(fd);
            return fail(error, path, CFileException::sharingViolation, err);
        }
    }
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// Does not return: the sink hears of the failure, with the bytes that got through before it, and
// then the exception goes to the writer.
void CFile::failWrite(int osError)
{
    reportOutcome({m_strFileName.GetString(), false, CFileException::OsErrorToException(osError),
                   osError, m_bytesWritten});
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}

void CFile::writeAll(const char* data, std::size_t count)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // A write may take less than it was given: with 100 bytes left and 60 taken, the loop goes on
    // with the last 40. EINTR is tried again; a write that takes nothing counts as a full disk,
    // since repeating it might never end.
    while (count > 0) {
        ssize_t n = mfc::fileSystemCalls().write(m_hFile, data, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWrite(n < 0 ? errno : ENOSPC);
        data += n;
        count -= static_cast<std::size_t>(n);
        m_bytesWritten += static_cast<std::uint64_t>(n);
    }
}

void CFile::Write(const void* buffer, UINT count)
{
    writeAll(static_cast<const char*>(buffer), count);
}

void CFile::Flush() {}

// Close hands a replacement's complete temporary file to the target; Abort and destruction drop
// it.
void CFile::closeHandle(bool throwOnError)
{
    // The handle is cleared before anything can throw, so a second Close, or the destructor after
    // a failed one, finds nothing to do.
    int fd = m_hFile;
    m_hFile = hFileNull;
    if (fd == hFileNull)
        return;
    // Moved out of the member, the replacement is destroyed on each way out of this block, which
    // also closes its descriptor on the target.
    if (auto replacement = std::move(m_replacement)) {
        if (!throwOnError) {
            replacement->discard();
            return;
        }
        try {
            replacement->commit();
        } catch (CFileException* e) {
            reportOutcome({m_strFileName.GetString(), false, e->m_cause,
                           static_cast<int>(e->m_lOsError), m_bytesWritten});
            throw;
        }
        reportOutcome({m_strFileName.GetString(), true, 0, 0, m_bytesWritten});
        return;
    }
    // After EINTR the descriptor is already gone on Linux, so the close is neither repeated nor
    // taken for a failure.
    if (mfc::fileSystemCalls().close(fd) != 0 && throwOnError && errno != EINTR)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close()
{
    closeHandle(true);
}

void CFile::Abort()
{
    closeHandle(false);
}

CStdioFile::CStdioFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// A file that replaces another is dropped unless closed; others keep what was written.
CStdioFile::~CStdioFile()
{
    if (m_hFile == hFileNull || replacing())
        return;
    try {
        flushBuffer();
    } catch (CException* e) {
        e->Delete();
    }
    closeHandle(false);
}

BOOL CStdioFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    // Text is the default and is off only with typeBinary. Both type flags concern this class
    // alone and are taken out before CFile::Open.
    m_text = !(openFlags & typeBinary);
    m_buffered = 0;
    return CFile::Open(fileName, openFlags & ~static_cast<UINT>(typeText | typeBinary), error);
}

// What was buffered is gone once handed on, written or not: a failed write is not tried again.
void CStdioFile::flushBuffer()
{
    const std::size_t pending = m_buffered;
    m_buffered = 0;
    if (pending > 0)
        writeAll(m_buffer.get(), pending);
}

// Flushes only when the buffer is full and more data waits: 100,000 bytes into an empty buffer
// copy 65,536, flush those, and leave 34,464 pending.
void CStdioFile::buffer(const char* data, std::size_t count)
{
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    while (count > 0) {
        if (m_buffered == kBufferSize)
            flushBuffer();
        const std::size_t n = std::min(count, kBufferSize - m_buffered);
        std::memcpy(m_buffer.get() + m_buffered, data, n);
        m_buffered += n;
        data += n;
        count -= n;
    }
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    if (count == 0)
        return;
    const char* data = static_cast<const char*>(buffer);
    const char* const end = data + count;
    if (m_text) {
        // Runs between line feeds are copied whole; each line feed gets its CR. A line that fits
        // the buffer's room, as nearly all do, is copied there without the general loop.
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
        while (const void* lf = std::memchr(data, '\n', static_cast<std::size_t>(end - data))) {
            const char* lineEnd = static_cast<const char*>(lf);
            const auto run = static_cast<std::size_t>(lineEnd - data);
            // The room needed is the run plus CR and LF. For "ab" and its line feed that is 4
            // bytes: with 4 free the line is copied here, with 3 it goes through buffer, which can
            // split it across a flush.
            if (kBufferSize - m_buffered >= run + 2) {
                std::memcpy(m_buffer.get() + m_buffered, data, run);
                m_buffered += run;
                m_buffer[m_buffered++] = '\r';
                m_buffer[m_buffered++] = '\n';
            } else {
                this->buffer(data, run);
                this->buffer("\r\n", 2);
            }
            data = lineEnd + 1;
        }
    }
    // What follows the last line feed, or the whole block in binary mode, goes in unchanged.
    this->buffer(data, static_cast<std::size_t>(end - data));
}

void CStdioFile::Flush()
{
    flushBuffer();
}

void CStdioFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    // A file whose last bytes could not be written must not be committed: the replacement is
    // dropped, its target stays as it was, and the caller gets the exception.
    try {
        flushBuffer();
    } catch (CException*) {
        closeHandle(false);
        throw;
    }
    closeHandle(true);
}

void CStdioFile::Abort()
{
    // Pending bytes are forgotten unwritten; in a file opened in place, those flushed earlier
    // stay.
    m_buffered = 0;
    closeHandle(false);
}
