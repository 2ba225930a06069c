// The dialog data store: one INI file, read whole, changed under a lock and replaced atomically.
#include "IniText.h"
#include "StoreLock.h"

#include <acui/DialogData.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Long enough for any transaction of another process (one small file written), short enough
// that a lock that cannot be had does not hold the host.
constexpr std::chrono::milliseconds kLockWait{2000};

std::string& profileSlot()
{
    static auto& dir = *new std::string; // never destroyed: modules may still call at exit
    return dir;
}

// $HOME, else the user's entry in the password database.
std::string homeDir()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

std::string systemError(const std::string& path)
{
    return path + ": " + std::strerror(errno);
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The whole file; an absent file is empty. Anything but a regular file is refused before it is
// read, so that a pipe or a device in its place cannot hold the host.
std::optional<std::string> readWholeFile(const std::string& path, std::string& error)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return std::string();
        error = systemError(path);
        return std::nullopt;
    }
    struct stat info
    {
    };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0)
            return text;
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) {
            error = systemError(path);
            return std::nullopt;
        }
    }
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the text to a new file beside the target and renames it over the target, so that a
// reader finds the old file or the new one, never a part. A target that exists keeps its
// permissions.
std::string replaceFile(const std::string& path, std::string_view text,
                        std::optional<mode_t> keptMode)
{
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = path + ".new." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            return systemError(path);
    }
    FileDescriptor file(fd);
    const bool written = writeAll(fd, text) && (!keptMode || ::fchmod(fd, *keptMode) == 0) &&
                         ::fsync(fd) == 0 && ::close(file.release()) == 0 &&
                         ::rename(temp.c_str(), path.c_str()) == 0;
    if (written)
        return {};
    const std::string error = systemError(path);
    ::unlink(temp.c_str());
    return error;
}

// The file that is replaced: the target of a symbolic link, so that the link stays.
std::string replacedFile(const std::string& path)
{
    std::error_code ec;
    const auto target = std::filesystem::canonical(path, ec);
    return ec ? path : target.string();
}

} // namespace

namespace acui {

void setProfileDir(std::string_view dir)
{
    profileSlot() = std::string(dir);
}

std::string profileDir()
{
    if (!profileSlot().empty())
        return profileSlot();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    return (xdg && *xdg ? std::string(xdg) : homeDir() + "/.config") + "/cadhost";
}

std::string dialogDataFile()
{
    return profileDir() + "/dialogdata.ini";
}

DialogDataRead readIniFileGroup(const std::string& path, std::string_view group)
{
    DialogDataRead read;
    std::string error;
    const auto text = readWholeFile(path, error);
    if (!text) {
        read.warnings.push_back(error);
        return read;
    }
    std::vector<detail::IniProblem> problems;
    read.values = detail::readIniGroup(*text, group, problems);
    for (const detail::IniProblem& problem : problems)
        read.warnings.push_back(path + ":" + std::to_string(problem.line) + ": " + problem.why);
    return read;
}

std::string storeIniFileGroup(const std::string& path, std::string_view group,
                              const DialogValues& values)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (ec)
        return folder + ": " + ec.message();
    const detail::StoreLock lock(path + ".lock", kLockWait);
    if (!lock.held())
        return lock.error();
    std::string error;
    const auto text = readWholeFile(path, error);
    if (!text)
        return error;
    std::optional<mode_t> keptMode;
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0) {
        // A file the user made read-only stays as it is, although the folder would let it go.
        if (::access(path.c_str(), W_OK) != 0)
            return systemError(path);
        keptMode = info.st_mode & 07777;
    }
    return replaceFile(replacedFile(path), detail::withIniValues(*text, group, values), keptMode);
}

DialogDataRead readDialogValues(std::string_view dialog)
{
    return readIniFileGroup(dialogDataFile(), dialog);
}

std::string storeDialogValues(std::string_view dialog, const DialogValues& values)
{
    return storeIniFileGroup(dialogDataFile(), dialog, values);
}

std::optional<std::string> readDialogData(std::string_view dialog, std::string_view key)
{
    DialogDataRead read = readDialogValues(dialog);
    const auto found = read.values.find(std::string(key));
    if (found == read.values.end())
        return std::nullopt;
    return std::move(found->second);
}

bool writeDialogData(std::string_view dialog, std::string_view key, std::string_view value)
{
    return storeDialogValues(dialog, {{std::string(key), std::string(value)}}).empty();
}

} // namespace acui
