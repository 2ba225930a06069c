// ostrel.arx loaded in-process: the application messages, command registration and unload.
#include <arxHeaders.h>
#include <cad/Host.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <rxapiver.h>
#include <string>
#include <vector>

namespace {

// Each test drives the module through the one function pointer that dlsym finds, as a host would,
// and reads the effect back from the host's own tables. The address of m_appId serves as the
// application's identity: it goes in with kInitAppMsg and is the key for appState afterwards.
class ModuleLife : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before dlopen, so that text printed while the library loads is caught as well.
        cad::setPrintSink([this](std::string_view text) { m_printed += text; });
        m_handle = ::dlopen(OSTREL_BIN_DIR "/ostrel.arx", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << ::dlerror();
        m_entryPoint = reinterpret_cast<AcRxEntryPointFunc>(::dlsym(m_handle, "acrxEntryPoint"));
        ASSERT_NE(m_entryPoint, nullptr);
    }
    void TearDown() override
    {
        if (m_handle)
            ::dlclose(m_handle);
        // The key is the address of a fixture member, which the next test's fixture may get again.
        cad::forgetApplication(&m_appId);
        // The sink holds this fixture's address and must be gone before the fixture is.
        cad::setPrintSink(nullptr);
    }

    // Names keep the order of cad::commands(), so comparing the result checks that order too.
    static std::vector<std::string> GroupCommands()
    {
        std::vector<std::string> names;
        for (const cad::CommandEntry& command : cad::commands()) {
            if (command.group == "ostrel")
                names.push_back(command.globalName + "/" + command.localName);
        }
        return names;
    }

    void* m_handle = nullptr;
    AcRxEntryPointFunc m_entryPoint = nullptr;
    int m_appId = 0;
    std::string m_printed;
};

} // namespace

TEST_F(ModuleLife, InitialiseRegistersBothCommandsAndUnloadRemovesThem)
{
    EXPECT_EQ(m_entryPoint(AcRx::kUnloadAppMsg, nullptr), 0); // before message 1: nothing to undo
    EXPECT_EQ(m_printed, "");

    ASSERT_EQ(m_entryPoint(AcRx::kInitAppMsg, &m_appId), 0);
    EXPECT_EQ(GroupCommands(), (std::vector<std::string>{"OSTREL/ostx", "OSTREL_ABOUT/About"}));
    EXPECT_TRUE(cad::appState(&m_appId).unlocked);
    EXPECT_TRUE(cad::appState(&m_appId).mdiAware);
    EXPECT_TRUE(acrxServiceIsRegistered("ostrelServices"));

    ASSERT_EQ(m_entryPoint(AcRx::kUnloadAppMsg, nullptr), 0);
    EXPECT_EQ(m_printed, "\nostrel wurde entladen ... \n");
    EXPECT_TRUE(GroupCommands().empty());
    for (const char* name : {"OSTREL", "ostx", "OSTREL_ABOUT", "About"})
        EXPECT_EQ(cad::findCommand(name), nullptr) << name;
    // The unload message takes the commands away but leaves the service registered.
    EXPECT_TRUE(acrxServiceIsRegistered("ostrelServices"));
}

TEST_F(ModuleLife, DependencyMessagesCountOnlyForTheModuleService)
{
    ASSERT_EQ(m_entryPoint(AcRx::kInitAppMsg, &m_appId), 0);
    // The name is already registered by the init message; the test relies on getting that same
    // object back, since the lock count below moves only for it.
    AcRxObject* pService = acrxRegisterService("ostrelServices");
    int other = 0;
    EXPECT_EQ(m_entryPoint(AcRx::kDependencyMsg, &other), 0);
    EXPECT_EQ(cad::appState(&m_appId).dependencyLocks, 0);
    EXPECT_EQ(m_entryPoint(AcRx::kDependencyMsg, pService), 0);
    EXPECT_EQ(cad::appState(&m_appId).dependencyLocks, 1);
    EXPECT_FALSE(cad::canUnloadApplication(&m_appId));
    // A release for a foreign object must not lower the count, so it stays at 1.
    EXPECT_EQ(m_entryPoint(AcRx::kNoDependencyMsg, &other), 0);
    EXPECT_EQ(cad::appState(&m_appId).dependencyLocks, 1);
    EXPECT_EQ(m_entryPoint(AcRx::kNoDependencyMsg, pService), 0);
    EXPECT_EQ(cad::appState(&m_appId).dependencyLocks, 0);
    for (int message : {0, 3, 7, 12, 99, -1})
        EXPECT_EQ(m_entryPoint(message, &m_appId), 0) << message;
    EXPECT_EQ(GroupCommands().size(), 2u);
    // Takes the commands out of the host's table before TearDown closes the library that holds
    // their code.
    m_entryPoint(AcRx::kUnloadAppMsg, nullptr);
}
