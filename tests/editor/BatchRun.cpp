// Process running for the cadhost integration tests: cadhost with a script, outputs in files.
#include "BatchRun.h"

#include <filesystem>

namespace fs = std::filesystem;

// Deletes whatever an earlier run left under `name` before creating the folder. Two tests sharing
// a name would therefore wipe each other's files, so each test picks its own.
std::string testFolder(const std::string& name)
{
    const fs::path folder = fs::path(CADHOST_TEST_WORK_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

void writeFile(const std::string& path, const std::string& text)
{
    testsupport::writeFile(path, text);
}

std::string readFile(const std::string& path)
{
    return testsupport::readFile(path);
}

std::string testModule(const std::string& file)
{
    return std::string(CADHOST_TEST_MODULE_DIR) + "/" + file;
}

// Needs an existing `folder`, normally one from testFolder(). The same folder also goes to the
// process runner as the place for outputs.
testsupport::ProcessResult runCadhost(const std::string& folder, const std::string& script,
                                      const std::vector<std::string>& args)
{
    const std::string scriptPath = folder + "/script.scr";
    writeFile(scriptPath, script);

    std::vector<std::string> argv{std::string(OSTREL_BIN_DIR) + "/cadhost", "--batch", "--script",
                                  scriptPath};
    // The caller's arguments follow the fixed ones, so a test can add a second --script.
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ProcessOptions options;
    options.outputFolder = folder;
    return testsupport::runProcess(argv, options);
}
