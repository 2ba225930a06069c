// The temporary file beside the target: its name, its lock (which tells a later writer whether
// the process that made it is still there), the hand-over to the target, and the clean-up.
#include "FileReplacement.h"

#include <afx.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mfc/FileSeam.h>
#include <mfc/FileWriting.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mfc::detail {

namespace {

// What a temporary file's name holds after the target's name: the marker and six characters.
constexpr std::string_view kMarker = ".unfinished-";
constexpr std::size_t kSuffixLength = 6;
constexpr std::size_t kMaxNameLength = 255;

// Temporary files a signal handler may have to remove: fixed slots, no allocation.
constexpr int kSlots = 16;
struct Slot
{
    std::atomic<bool> used;
    char path[PATH_MAX];
};
Slot g_slots[kSlots];

Slot* registerUnfinished(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return nullptr;
    for (Slot& slot : g_slots) {
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true);
        return &slot;
    }
    return nullptr;
}

void unregisterUnfinished(const std::string& path)
{
    for (Slot& slot : g_slots) {
        if (slot.used.load() && path == slot.path)
            slot.used.store(false);
    }
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Follows symbolic links (a dangling one names the file to create); false with errno on a loop
// or an error other than a missing file.
bool resolveLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : joined(folderOf(path), link);
    }
    errno = ELOOP;
    return false;
}

bool isTemporaryName(std::string_view name)
{
    const auto at = name.rfind(kMarker);
    return at != std::string_view::npos && at > 0 &&
           name.size() == at + kMarker.size() + kSuffixLength;
}

// A temporary file whose writer is gone holds no lock any more; one of ours that holds it
// belongs to a writer at work.
void removeAbandoned(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const std::string path = joined(folder, entry->d_name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held
        {
        }, named{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

std::string randomSuffix()
{
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::minstd_rand generator(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string suffix(kSuffixLength, 'x');
    for (char& c : suffix)
        c = kChars[pick(generator)];
    return suffix;
}

bool isLockedByOther(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN))
        return true;
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Locks a new temporary file and checks that its name still names it: until the lock is taken,
// another writer's clean-up of the folder may take it for abandoned and remove it. A file system
// without locks leaves it unlocked, as it leaves every temporary file.
bool lockUnderItsName(int fd, const std::string& path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN))
        return false;
    struct stat held
    {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

// Keeps a temporary file's lock, which its open file description holds, after the file itself is
// closed: until it has taken the target's place, another writer must not take it for abandoned.
class LockKeeper
{
public:
    explicit LockKeeper(int fd) : m_fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) {}
    ~LockKeeper()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LockKeeper(const LockKeeper&) = delete;
    LockKeeper& operator=(const LockKeeper&) = delete;

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Space for size bytes, claimed before the old contents are overwritten, so that a full disk
// leaves them whole; a file system that cannot claim ahead is written as it goes.
bool claimSpace(int fd, off_t size)
{
    if (size == 0 || ::fallocate(fd, 0, 0, size) == 0)
        return true;
    return errno == EOPNOTSUPP || errno == ENOSYS;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::unique_ptr<Replacement> Replacement::prepare(const std::string& path, bool lockTarget,
                                                  Failure& failure)
{
    std::unique_ptr<Replacement> replacement(new Replacement);
    replacement->m_target = path;
    if (!resolveLinks(replacement->m_target)) {
        failure = {CFileException::OsErrorToException(errno), errno};
        return nullptr;
    }
    const std::string& target = replacement->m_target;
    struct stat st
    {
    };
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        failure = {CFileException::accessDenied, S_ISDIR(st.st_mode) ? EISDIR : EPERM};
        return nullptr;
    }
    if (exists) {
        // Opening for writing is the permission check; the descriptor holds the lock.
        const int fd = mfc::fileSystemCalls().open(target.c_str(),
                                                   O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0) {
            failure = {CFileException::OsErrorToException(errno), errno};
            return nullptr;
        }
        replacement->m_targetFd = fd;
        if (lockTarget && isLockedByOther(fd)) {
            failure = {CFileException::sharingViolation, EWOULDBLOCK};
            return nullptr;
        }
    }
    removeAbandoned(folderOf(target));
    if (!replacement->createTemporary(failure))
        return nullptr;
    if (exists) {
        ::fchmod(replacement->m_fd, st.st_mode & 07777);
        const bool ownerKept = ::fchown(replacement->m_fd, st.st_uid, st.st_gid) == 0;
        replacement->m_inPlace = st.st_nlink > 1 || !ownerKept;
    }
    return replacement;
}

bool Replacement::createTemporary(Failure& failure)
{
    std::string base = nameOf(m_target);
    const std::size_t room = kMaxNameLength - kMarker.size() - kSuffixLength;
    if (base.size() > room)
        base.resize(room);
    const std::string folder = folderOf(m_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = joined(folder, base + std::string(kMarker) + randomSuffix());
        const int fd = mfc::fileSystemCalls().open(
            candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            const int err = errno;
            failure = {err == ENOENT ? int(CFileException::badPath)
                                     : CFileException::OsErrorToException(err),
                       err};
            return false;
        }
        // The lock says the writer is alive: a later writer removes the file only without it.
        if (!lockUnderItsName(fd, candidate)) {
            mfc::fileSystemCalls().close(fd);
            continue;
        }
        m_fd = fd;
        m_temporary = std::move(candidate);
        registerUnfinished(m_temporary);
        return true;
    }
    failure = {CFileException::accessDenied, EEXIST};
    return false;
}

Replacement::~Replacement()
{
    if (m_fd >= 0)
        discard();
    if (m_targetFd >= 0)
        ::close(m_targetFd);
}

void Replacement::discard()
{
    if (m_fd >= 0)
        mfc::fileSystemCalls().close(m_fd);
    m_fd = -1;
    if (m_temporary.empty())
        return;
    ::unlink(m_temporary.c_str());
    unregisterUnfinished(m_temporary);
    m_temporary.clear();
}

void Replacement::commit()
{
    const int fd = m_fd;
    m_fd = -1;
    const LockKeeper lock(fd);
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    if (mfc::fileSystemCalls().close(fd) != 0 && errno != EINTR) {
        const int err = errno;
        discard();
        CFileException::ThrowOsError(err, m_target.c_str());
    }
    if (!synced && syncError != EINVAL && syncError != EROFS) {
        discard();
        CFileException::ThrowOsError(syncError, m_target.c_str());
    }
    if (m_inPlace) {
        copyIntoTarget();
        return;
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int err = errno;
        discard();
        CFileException::ThrowOsError(err, m_target.c_str());
    }
    unregisterUnfinished(m_temporary);
    m_temporary.clear();
    syncFolder(folderOf(m_target));
}

// The target keeps its inode (its other names and its owner); it holds the old contents until
// the new ones are complete beside it.
void Replacement::copyIntoTarget()
{
    const int in = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat finished
    {
    };
    bool ok = in >= 0 && ::fstat(in, &finished) == 0 && claimSpace(m_targetFd, finished.st_size);
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(m_targetFd, buffer, static_cast<std::size_t>(n));
    }
    ok = ok && ::ftruncate(m_targetFd, finished.st_size) == 0 && ::fsync(m_targetFd) == 0;
    const int err = errno;
    if (in >= 0)
        ::close(in);
    discard();
    if (!ok)
        CFileException::ThrowOsError(err, m_target.c_str());
}

} // namespace mfc::detail

namespace mfc {

void removeUnfinishedFiles()
{
    for (detail::Slot& slot : detail::g_slots) {
        if (slot.used.load())
            ::unlink(slot.path);
    }
}

} // namespace mfc
