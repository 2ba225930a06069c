// Puts the module's resource table into the framework's resource search, as the module's
// process attach does when the host loads it, for tests that link the module's objects directly.
#include "ResourceChain.h"

#include "resources/ModuleResources.h"

#include <afxdllx.h>
#include <mfc/ModalDriver.h>

namespace ostreltest {

void AttachModuleResources()
{
    static AFX_EXTENSION_MODULE s_extension{};
    static bool s_attached = false;
    if (s_attached)
        return;
    s_attached = true;
    mfc::ensureApplication();
    HINSTANCE instance = mfc::attachModule(&g_ostrelResources, "ostrel");
    if (AfxInitExtensionModule(s_extension, instance))
        new CDynLinkLibrary(s_extension);
}

} // namespace ostreltest
