// A tiny module for cadhost's tests. Built several times: the good module and broken variants
// selected by one definition each (no entry point, wrong interface version, refuses to start).
// It reports every message and its process attach/detach on the command line.
#include <arxHeaders.h>
#include <csignal>
#include <stdexcept>

namespace {

const char* const kGroup = "CADHOST_TEST";

void helloCommand()
{
    acutPrintf("\nHello from the test module.\n");
}

void crashCommand()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// SIGXFSZ, which the host ignores, then SIGXCPU, which ends it.
void signalCommand()
{
    std::raise(SIGXFSZ);
    acutPrintf("\nStill running after SIGXFSZ.\n");
    std::raise(SIGXCPU);
}

void throwCommand()
{
    throw std::runtime_error("the test module threw");
}

// Queues another command, as a context-menu item does.
void sendCommand()
{
    acDocManagerPtr()->sendStringToExecute(acDocManagerPtr()->curDocument(), "TESTHELLO\n", false,
                                           false, true);
}

// Asks the host's file chooser for a new text file and prints the answer.
void fileCommand()
{
    resbuf* result = nullptr;
    const int status =
        acedGetFileNavDialog("Ausgabedatei wählen", nullptr, "txt", "", 1 + 2 + 16, &result);
    if (status == RTNORM && result && result->restype == RTSTR)
        acutPrintf("\nChosen: %s\n", result->resval.rstring);
    else
        acutPrintf("\nNo file chosen (%d).\n", status);
    acutRelRb(result);
}

// Lets the user pick objects and prints what the pick gave.
void pickCommand()
{
    ads_name set;
    const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, set);
    Adesk::Int32 length = 0;
    if (status == RTNORM) {
        acedSSLength(set, &length);
        acedSSFree(set);
    }
    acutPrintf("\nPick %d: %d objects\n", status, static_cast<int>(length));
}

void registerCommands()
{
    AcEdCommandStack* stack = acedRegCmds;
    if (!stack)
        return;
    stack->addCommand(kGroup, "TESTHELLO", "hallo", ACRX_CMD_MODAL, helloCommand);
    stack->addCommand(kGroup, "TESTCRASH", "absturz", ACRX_CMD_MODAL, crashCommand);
    stack->addCommand(kGroup, "TESTTHROW", "werfen", ACRX_CMD_MODAL, throwCommand);
    stack->addCommand(kGroup, "TESTSIGNAL", "signal", ACRX_CMD_MODAL, signalCommand);
    stack->addCommand(kGroup, "TESTSEND", "senden", ACRX_CMD_MODAL, sendCommand);
    stack->addCommand(kGroup, "TESTFILE", "datei", ACRX_CMD_MODAL, fileCommand);
    stack->addCommand(kGroup, "TESTPICK", "waehlen", ACRX_CMD_MODAL, pickCommand);
}

struct Lifetime
{
    Lifetime() { acutPrintf("\ntest module: process attach\n"); }
    ~Lifetime() { acutPrintf("\ntest module: process detach\n"); }
} g_lifetime;

} // namespace

#ifdef TEST_WRONG_VERSION
extern "C" __attribute__((visibility("default"))) Adesk::UInt32 acrxGetApiVersion(Adesk::UInt32)
{
    return 0x000E0000u;
}
#else
ACRX_DEFINE_API_VERSION()
#endif

#ifdef TEST_NO_ENTRY_POINT
// Keeps the commands in use; this variant never registers them.
[[maybe_unused]] static auto* const g_unused = &registerCommands;
#else
// The host calls the entry point through AcRxEntryPointFunc, so it has exactly that type.
extern "C" __attribute__((visibility("default"))) Adesk::Int32 acrxEntryPoint(Adesk::Int32 message,
                                                                              void* appId)
{
    acutPrintf("\ntest module: message %d\n", static_cast<int>(message));
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxUnlockApplication(appId);
        registerCommands();
#ifdef TEST_REFUSE_INIT
        // Leaves its commands registered: the host must not keep them once the library is gone.
        return AcRx::kRetError;
#endif
        break;
    case AcRx::kUnloadAppMsg:
        if (AcEdCommandStack* stack = acedRegCmds)
            stack->removeGroup(kGroup);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
#endif
