// Process running for the cadhost integration tests: posix_spawn with the outputs in files.
#include "CadhostRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program. It hands the test's own environment on to cadhost.
extern char **environ;

namespace fs = std::filesystem;

// Clears the folder first, so a test never reads outputs from an earlier run.
std::string testFolder(const std::string &name)
{
    const fs::path folder = fs::path(CADHOST_TEST_WORK_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

// Binary mode keeps line ends and odd bytes as given. The stream closes on return, so the script
// is complete before cadhost starts.
void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string testModule(const std::string &file)
{
    return std::string(CADHOST_TEST_MODULE_DIR) + "/" + file;
}

CadhostRun runCadhost(const std::string &folder, const std::string &script,
                      const std::vector<std::string> &args)
{
    const std::string scriptPath = folder + "/script.scr";
    const std::string outPath = folder + "/stdout.txt";
    const std::string errPath = folder + "/stderr.txt";
    writeFile(scriptPath, script);

    std::vector<std::string> argv{std::string(OSTREL_BIN_DIR) + "/cadhost", "--batch", "--script",
                                  scriptPath};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of `argv`, which must not change or go away before the
    // spawn.
    std::vector<char *> cargv;
    for (auto &a : argv)
        cargv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input is empty at once, so cadhost cannot wait on the terminal. Outputs go to files, which
    // need no draining while it runs.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    // Released before the check, so the throw below does not leak it.
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    CadhostRun run;
    // Death by a signal is folded into the same number: SIGSEGV, 11, becomes 139.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}
