// The interface version a module is built against, and the export the host checks at load.
#pragma once

#include "adesk.h"

// Release 15.0 of the host interface.
#define ACRX_API_VERSION 0x000F0000u

// Placed once in a module's source: defines the exported acrxGetApiVersion, which the host calls
// at load with its own interface version and which answers with the module's.
#define ACRX_DEFINE_API_VERSION()                                                                  \
    extern "C" __attribute__((visibility("default"))) Adesk::UInt32 acrxGetApiVersion(             \
        Adesk::UInt32 /*hostVersion*/)                                                             \
    {                                                                                              \
        return ACRX_API_VERSION;                                                                   \
    }

// The signatures the host looks up in a module.
typedef Adesk::UInt32 (*AcRxGetApiVersionFunc)(Adesk::UInt32 hostVersion);
typedef Adesk::Int32 (*AcRxEntryPointFunc)(Adesk::Int32 msg, void* appId);

namespace AcRx {
// Application messages sent through acrxEntryPoint.
enum AppMsgCode
{
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
};
// Results of acrxEntryPoint.
enum AppRetCode
{
    kRetOK = 0,
    kRetError = 3
};
} // namespace AcRx
