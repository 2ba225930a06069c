// Extension modules: joining the host's framework so that a module's resources and run-time
// classes are found (AfxInitExtensionModule, CDynLinkLibrary, AfxTermExtensionModule).
#pragma once

#include <afxwin.h>

struct AFX_EXTENSION_MODULE
{
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
    const CRuntimeClass* pFirstSharedClass;
};

// TRUE when the module joined; hModule is the module's handle from its process attach.
MFC_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Removes the module's CDynLinkLibrary objects from the resource search and deletes them.
MFC_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

// One link of the resource search chain; the framework owns it once constructed with new.
class MFC_API CDynLinkLibrary : public CCmdTarget
{
    DECLARE_DYNAMIC(CDynLinkLibrary)

public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
};
