// Runs a program as a child process with its outputs caught in files, and reads and writes whole
// files: what the harnesses that run cadhost and the module's tools have in common.
#include "ProcessRun.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts programs in forked children, finds out what the user nobody may do, and handles whole
// files. runProcess() prepares arguments and environment, forks, and lets runChild() redirect the
// streams, drop rights if asked and exec. A close-on-exec pipe joins the two sides: a failed step
// arrives as a ChildFailure and becomes an exception, while a successful exec just closes it.
// nobodyUnavailable() tries this path with a harmless program, whereas unreachableForNobody()
// forks a child of its own that answers through its exit status.
extern char** environ;

namespace testsupport {

namespace {

// Fixed numbers need no lookup in the user database, which would not be async-signal-safe in the
// child.
constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNobodyGid = 65534;

// What the child reports through its pipe when it does not reach the program.
struct ChildFailure
{
    int step; // index into kChildSteps
    int error;
};

// The index into this table travels through the pipe, so the names must match those given to
// fail() and returned by dropPrivileges(). The last entry is also the fallback of stepIndex().
constexpr const char* kChildSteps[] = {"standard input", "stdout.txt", "stderr.txt", "setgroups",
                                       "setgid",         "setuid",     "execve"};

// Async-signal-safe, for use between fork and exec: nullptr on success, else the call that failed.
const char* dropPrivileges() noexcept
{
    // The order matters: setuid() comes last because giving up root also gives up the right to
    // change groups.
    if (::setgroups(0, nullptr) != 0)
        return "setgroups";
    if (::setgid(kNobodyGid) != 0)
        return "setgid";
    if (::setuid(kNobodyUid) != 0)
        return "setuid";
    return nullptr;
}

int stepIndex(const char* step)
{
    for (int i = 0; i < static_cast<int>(std::size(kChildSteps)); ++i) {
        if (std::strcmp(kChildSteps[i], step) == 0)
            return i;
    }
    return static_cast<int>(std::size(kChildSteps)) - 1;
}

// This process's environment with the given entries put in place of those of the same name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const std::string& entry : extra) {
        // The '=' stays part of the name, so an entry for PATH removes "PATH=..." but leaves
        // "PATHS=..." alone. If extra names a variable twice, the later entry wins.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
        environment.push_back(entry);
    }
    return environment;
}

// The pointers lead into the strings' own buffers, so the strings must outlive the result and stay
// unchanged. The closing null is how execve() finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The child's side: only async-signal-safe calls, everything prepared before the fork.
[[noreturn]] void runChild(int reportFd, char* const* argv, char* const* envp, const char* outPath,
                           const char* errPath, bool asNobody)
{
    auto fail = [reportFd](const char* step) {
        // errno is taken before write() can change it. _exit() then ends the child without running
        // the parent's exit handlers or flushing its copied stdio buffers.
        const ChildFailure failure{stepIndex(step), errno};
        [[maybe_unused]] const ssize_t n = ::write(reportFd, &failure, sizeof failure);
        ::_exit(127);
    };
    const struct
    {
        int fd;
        const char* path;
        int flags;
        const char* step;
    } streams[] = {{0, "/dev/null", O_RDONLY, "standard input"},
                   {1, outPath, O_WRONLY | O_CREAT | O_TRUNC, "stdout.txt"},
                   {2, errPath, O_WRONLY | O_CREAT | O_TRUNC, "stderr.txt"}};
    for (const auto& s : streams) {
        const int fd = ::open(s.path, s.flags, 0644);
        if (fd < 0 || ::dup2(fd, s.fd) < 0)
            fail(s.step);
        // If the parent had this descriptor closed, open() may return that very number; closing it
        // then would take away the stream just set up.
        if (fd != s.fd)
            ::close(fd);
    }
    // Rights are dropped only after the output files are open, so the output folder need not be
    // writable for nobody.
    if (asNobody) {
        if (const char* step = dropPrivileges())
            fail(step);
    }
    ::execve(argv[0], argv, envp);
    // Reached only when execve() fails, since on success it does not return.
    fail("execve");
    ::_exit(127);
}

} // namespace

ProcessResult runProcess(const std::vector<std::string>& args, const ProcessOptions& options)
{
    if (args.empty())
        throw std::runtime_error("runProcess: no program given");
    const bool keepOutputs = !options.outputFolder.empty();
    const std::string outPath =
        keepOutputs ? (options.outputFolder / "stdout.txt").string() : "/dev/null";
    const std::string errPath =
        keepOutputs ? (options.outputFolder / "stderr.txt").string() : "/dev/null";
    // The copies give execve() the writable char pointers it asks for. They are built before the
    // fork because allocating in the child could hang on a lock that another thread held.
    std::vector<std::string> argStrings = args;
    std::vector<std::string> envStrings = mergedEnvironment(options.env);
    const std::vector<char*> argv = pointers(argStrings);
    const std::vector<char*> envp = pointers(envStrings);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot start " + args[0] + ": pipe: " + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved first, because the close() calls may overwrite errno.
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        throw std::runtime_error("cannot start " + args[0] + ": fork: " + std::strerror(error));
    }
    if (pid == 0)
        runChild(report[1], argv.data(), envp.data(), outPath.c_str(), errPath.c_str(),
                 options.asNobody);
    ::close(report[1]);

    // The pipe closes unread on a successful exec; a report means the program never ran.
    ChildFailure failure{};
    ssize_t got = 0;
    // Blocks until the child execs or exits. The parent's own write end must be closed by now, or
    // the end of the pipe would never be seen.
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);

    int status = 0;
    // Runs after a failed start too, so the child is reaped before the exception leaves.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof failure)) {
        throw std::runtime_error("cannot start " + args[0] +
                                 (options.asNobody ? " as nobody" : "") + ": " +
                                 kChildSteps[failure.step] + ": " + std::strerror(failure.error));
    }

    ProcessResult result;
    // An exit with 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (keepOutputs) {
        result.out = readFile(outPath);
        result.err = readFile(errPath);
    }
    return result;
}

std::string dropToNobody()
{
    // The steps are not rolled back: if setuid() fails, the groups are already changed.
    if (const char* step = dropPrivileges())
        return std::string(step) + ": " + std::strerror(errno);
    return {};
}

std::string nobodyUnavailable()
{
    if (::geteuid() != 0)
        return "not running as root";
    // A real trial run also catches a drop refused to root, for instance inside a restricted
    // container.
    try {
        ProcessOptions options;
        options.asNobody = true;
        const ProcessResult run = runProcess({"/bin/true"}, options);
        if (run.exitStatus != 0)
            return "/bin/true as nobody ended with status " + std::to_string(run.exitStatus);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

std::string unreachableForNobody(const std::filesystem::path& path)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) {
        if (dropPrivileges())
            ::_exit(255);
        ::_exit(::access(path.c_str(), R_OK) == 0 ? 0 : errno);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return "cannot drop to nobody to look at " + path.string();
    if (WEXITSTATUS(status) != 0)
        return path.string() + ": " + std::strerror(WEXITSTATUS(status));
    return {};
}

bool openableForWriting(const std::filesystem::path& path)
{
    // Without O_CREAT and O_TRUNC a missing file yields false and an existing one keeps its
    // content.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that did not open adds nothing here, so a missing file and an empty one look the same
    // to the caller.
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check brings out errors that show only when buffered bytes are flushed;
    // the destructor would swallow them. A failed open is caught by the same check.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace testsupport
