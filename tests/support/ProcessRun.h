// Runs a program as a child process with its outputs caught in files, and reads and writes whole
// files: what the harnesses that run cadhost and the module's tools have in common.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ProcessResult
{
    int exitStatus = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

struct ProcessOptions
{
    // NAME=value entries; each replaces the entry of that name in this process's environment.
    std::vector<std::string> env;
    // Gets stdout.txt and stderr.txt, which stay there; empty: the outputs are discarded.
    std::filesystem::path outputFolder;
    // Run as the unprivileged user nobody, for checks that root's rights would hide (needs root).
    bool asNobody = false;
};

// Runs args[0] (a path) with its arguments and empty standard input, and waits for its end.
// Throws std::runtime_error naming the program and the cause when it cannot be started.
ProcessResult runProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});

// Drops this process to nobody for good (no supplementary groups, group and user 65534);
// empty on success, otherwise the call that failed and why.
std::string dropToNobody();
// Why a child process cannot run as nobody here (not root, or the drop is refused); empty if it
// can.
std::string nobodyUnavailable();

// Why the user nobody cannot read the file (a folder on its path that nobody may not enter, or
// the file's own mode); empty if nobody can. Needs root.
std::string unreachableForNobody(const std::filesystem::path& path);

// Whether this process may open the file for writing (it does not change it).
bool openableForWriting(const std::filesystem::path& path);

// The whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file with the bytes as they are; throws std::runtime_error when that fails.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace testsupport
