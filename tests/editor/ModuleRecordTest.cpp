// The module record and the module list against real test modules and broken variants:
// state and message after each step, and what the host keeps registered afterwards.
#include "ModuleRecord.h"

#include "ModuleManager.h"

#include <cad/Host.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace cadhost;

namespace {

// Messages from the record begin with the path it was given, so the tests build the expected texts
// with this function too.
std::string modulePath(const std::string& file)
{
    return std::string(CADHOST_TEST_MODULE_DIR) + "/" + file;
}

// Collects what modules print on the command line.
class ModuleLoader : public ::testing::Test
{
protected:
    // The sink holds `this`, so TearDown() has to remove it before the fixture is destroyed.
    // Records and managers local to a test body are gone by then, which means their last messages
    // still land in `m_printed`.
    void SetUp() override
    {
        cad::setPrintSink([this](std::string_view text) { m_printed += text; });
    }
    void TearDown() override { cad::setPrintSink(nullptr); }

    // Empties the buffer as it returns it, so each check sees only what was printed since the
    // previous call.
    std::string takePrinted() { return std::exchange(m_printed, {}); }

    std::string m_printed;
};

} // namespace

// The printed text after each step shows which step causes what: opening runs the process attach,
// initialising sends message 1 and registers the commands, and unloading sends message 2 before
// the process detach.
TEST_F(ModuleLoader, GoodModuleRunsThroughEveryState)
{
    ModuleRecord module(modulePath("testmodule.arx"));
    // The name is the file name without folder and extension.
    EXPECT_EQ(module.name(), "testmodule");
    ASSERT_TRUE(module.open()) << module.errorString();
    EXPECT_EQ(module.state(), ModuleState::Opened);
    EXPECT_EQ(takePrinted(), "\ntest module: process attach\n");

    ASSERT_TRUE(module.initialise()) << module.errorString();
    EXPECT_EQ(module.state(), ModuleState::Initialised);
    EXPECT_EQ(takePrinted(), "\ntest module: message 1\n");
    // Asserted, not just expected, because the command is called through such a pointer below.
    ASSERT_NE(cad::findCommand("TESTHELLO"), nullptr);
    ASSERT_NE(cad::findCommand("hallo"), nullptr);
    cad::findCommand("_testhello")->function();
    EXPECT_EQ(takePrinted(), "\nHello from the test module.\n");

    ASSERT_TRUE(module.unload()) << module.errorString();
    EXPECT_EQ(module.state(), ModuleState::Unloaded);
    EXPECT_EQ(takePrinted(), "\ntest module: message 2\n\ntest module: process detach\n");
    // The record removes the commands by unloading; a pointer to their code would be left dangling
    // otherwise.
    EXPECT_EQ(cad::findCommand("TESTHELLO"), nullptr);
    EXPECT_FALSE(module.hasError());
}

// Both files are real libraries, so open() maps them before it can find the fault. It must then
// close them again, which the detach message right after the attach shows, and leave no
// application id behind.
TEST_F(ModuleLoader, BrokenModulesAreRefusedAndClosed)
{
    const struct
    {
        const char* file;
        const char* cause;
        bool mapped; // its process attach and detach ran
    } cases[] = {
        {"noentry.arx", "not a module: it exports no acrxEntryPoint", true},
        {"oldversion.arx", "built for interface version 14.0, this host has interface version 15.0",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ModuleRecord module(modulePath(c.file));
        EXPECT_FALSE(module.open());
        EXPECT_EQ(module.state(), ModuleState::Invalid);
        EXPECT_EQ(module.errorString(), modulePath(c.file) + ": " + c.cause);
        EXPECT_EQ(module.appId(), nullptr);
        EXPECT_EQ(takePrinted(), c.mapped ? "\ntest module: process attach\n"
                                            "\ntest module: process detach\n"
                                          : "");
    }
}

// One file is not a library and the other does not exist. The loader's wording varies between
// systems, so only the shape is checked: the path and ": " first, then a cause that is not empty
// and does not repeat the path.
TEST_F(ModuleLoader, LoaderFailuresNameThePathOnce)
{
    for (const char* file : {"notalib.arx", "missing.arx"}) {
        SCOPED_TRACE(file);
        const std::string path = modulePath(file);
        ModuleRecord module(path);
        EXPECT_FALSE(module.open());
        EXPECT_EQ(module.state(), ModuleState::Invalid);
        const std::string& error = module.errorString();
        ASSERT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        // The 2 skips the ": " after the path.
        const std::string cause = error.substr(path.size() + 2);
        EXPECT_FALSE(cause.empty());
        EXPECT_EQ(cause.find(path), std::string::npos) << error;
    }
}

// Unlike the modules above, this one opens properly and fails only in initialise(). The record
// must still end up Invalid and closed, with the module's result in the message.
TEST_F(ModuleLoader, ModuleThatRefusesToStartIsClosedAndLeavesNothing)
{
    ModuleRecord module(modulePath("refuses.arx"));
    // The manager installs this; the record alone would leave the commands behind.
    module.setBeforeClose([](const ModuleRecord& m) { dropLeftovers(m); });
    ASSERT_TRUE(module.open());
    EXPECT_FALSE(module.initialise());
    EXPECT_EQ(module.state(), ModuleState::Invalid);
    EXPECT_EQ(module.errorString(),
              modulePath("refuses.arx") + ": the module refused to start (result 3)");
    EXPECT_EQ(module.appId(), nullptr);
    // Shows that the callback ran in time: the command must not outlive the code it points to.
    EXPECT_EQ(cad::findCommand("TESTHELLO"), nullptr);
    EXPECT_NE(takePrinted().find("process detach"), std::string::npos);
}

// A new record already counts as Invalid, so neither initialise() nor unload() may act on it.
// These refusals do no lasting harm, since open() still works afterwards.
TEST_F(ModuleLoader, StepsOutOfOrderAreRefused)
{
    ModuleRecord module(modulePath("testmodule.arx"));
    EXPECT_FALSE(module.initialise());
    EXPECT_EQ(module.errorString(),
              modulePath("testmodule.arx") + ": cannot initialise a module that is invalid");
    EXPECT_FALSE(module.unload());
    EXPECT_EQ(module.state(), ModuleState::Invalid);
    ASSERT_TRUE(module.open());
    // A second open() is refused without disturbing the first; the state stays Opened.
    EXPECT_FALSE(module.open());
    EXPECT_EQ(module.state(), ModuleState::Opened);
}

TEST_F(ModuleLoader, ManagerRefusesTheSameModuleTwiceAndUnloadsByName)
{
    ModuleManager modules(CADHOST_TEST_MODULE_DIR);
    const auto first = modules.load("testmodule"); // bare name: beside the program
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first.value()->path(), modulePath("testmodule.arx"));

    // Loaded by full path this time, yet it clashes, because the manager compares module names and
    // not the text it was given.
    const auto second = modules.load(modulePath("testmodule.arx"));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), modulePath("testmodule.arx") +
                                  ": a module named \"testmodule\" is already "
                                  "loaded (" +
                                  modulePath("testmodule.arx") + ")");
    // The refused load must not leave a second entry in the list.
    EXPECT_EQ(modules.modules().size(), 1u);

    const auto other = modules.unload("other");
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(), "no module named \"other\" is loaded");
    // Unloading ignores case and accepts the extension, so this finds "testmodule".
    const auto unloaded = modules.unload("TESTMODULE.ARX");
    EXPECT_TRUE(unloaded) << unloaded.error();
    EXPECT_TRUE(modules.modules().empty());
    EXPECT_EQ(cad::findCommand("TESTHELLO"), nullptr);
}

// Puts a script called "testmodule" next to "testmodule.arx" and asks for the bare name. The
// manager has to try the name with the extension first, or it would pick up the script.
TEST_F(ModuleLoader, BareNameTakesTheModuleBeforeAFileOfThatName)
{
    // As build/bin holds the ostrel command beside ostrel.arx.
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("modules-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(modulePath("testmodule.arx"), dir / "testmodule.arx",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "testmodule") << "#!/bin/sh\n";
    {
        // The inner block destroys the manager, and so unloads the module, before its file is
        // deleted below.
        ModuleManager modules(dir.string());
        const auto module = modules.load("testmodule");
        ASSERT_TRUE(module) << module.error();
        EXPECT_EQ(module.value()->path(), (dir / "testmodule.arx").string());
    }
    takePrinted();
    fs::remove_all(dir);
}

// Nothing calls unload() here; leaving the block destroys the manager, which has to send message 2
// and close the module by itself.
TEST_F(ModuleLoader, ExitUnloadsEveryModule)
{
    {
        ModuleManager modules(CADHOST_TEST_MODULE_DIR);
        const auto module = modules.load("testmodule.arx");
        ASSERT_TRUE(module) << module.error();
        // Drops the messages from loading, so the check after the block sees the unload alone.
        takePrinted();
    }
    EXPECT_EQ(takePrinted(), "\ntest module: message 2\n\ntest module: process detach\n");
    EXPECT_EQ(cad::findCommand("TESTHELLO"), nullptr);
}
