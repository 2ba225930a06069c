// The module's entry points: process attach and detach as an extension module of the framework,
// and acrxEntryPoint, which hands the host's application messages to the application object.
#include "../resources/ModuleResources.h"
#include "ArxApp.h"

#include <afxdllx.h>
#include <arxHeaders.h>
#include <mfc/ModuleGlue.h>
#include <rxapiver.h>

namespace {

// The module record: all zero when the library is mapped.
AFX_EXTENSION_MODULE s_extensionModule;
BOOL s_attached;
CArxApp* s_pApp;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH:
        if (!s_attached) {
            s_attached = AfxInitExtensionModule(s_extensionModule, hInstance);
            // The framework owns the library object and from then on searches its resources.
            if (s_attached)
                new CDynLinkLibrary(s_extensionModule);
        }
        s_pApp = new CArxApp;
        return TRUE;
    case DLL_PROCESS_DETACH:
        if (s_attached) {
            AfxTermExtensionModule(s_extensionModule, FALSE);
            s_attached = FALSE;
        }
        delete s_pApp;
        s_pApp = nullptr;
        return TRUE;
    default:
        return TRUE;
    }
}

extern "C" __attribute__((visibility("default"))) Adesk::Int32 acrxEntryPoint(Adesk::Int32 message,
                                                                              void* pPacket)
{
    if (!s_pApp)
        return AcRx::kRetOK;
    return s_pApp->HandleMessage(message, pPacket);
}

ACRX_DEFINE_API_VERSION()

// The library constructor and destructor: process attach and detach with the module's resources.
MFC_MODULE_GLUE("ostrel", g_ostrelResources, DllMain)
