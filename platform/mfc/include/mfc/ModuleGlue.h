// Process attach and detach for a module: its library constructor registers the module's
// resource table, obtaining its HINSTANCE, and calls its DLL entry point with DLL_PROCESS_ATTACH;
// its library destructor calls it with DLL_PROCESS_DETACH and forgets the table.
//
//   extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
//   MFC_MODULE_GLUE("ostrel", kResources, DllMain)
//
// Use it once per module, in one source file at namespace scope.
#pragma once

#include <mfc/Resources.h>

#define MFC_MODULE_GLUE(moduleName, resourceTable, dllMain)                                        \
    namespace {                                                                                    \
    HINSTANCE g_mfcModuleInstance = nullptr;                                                       \
    __attribute__((constructor)) void mfcModuleProcessAttach()                                     \
    {                                                                                              \
        g_mfcModuleInstance = mfc::attachModule(&(resourceTable), moduleName);                     \
        dllMain(g_mfcModuleInstance, DLL_PROCESS_ATTACH, nullptr);                                 \
    }                                                                                              \
    __attribute__((destructor)) void mfcModuleProcessDetach()                                      \
    {                                                                                              \
        dllMain(g_mfcModuleInstance, DLL_PROCESS_DETACH, nullptr);                                 \
        mfc::detachModule(g_mfcModuleInstance);                                                    \
        g_mfcModuleInstance = nullptr;                                                             \
    }                                                                                              \
    }
