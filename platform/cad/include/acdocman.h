// Documents: the current document and strings sent to it to run as typed input.
#pragma once

#include "dbdatabase.h"

class CAD_API AcApDocument : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcApDocument);
    AcApDocument();
    ~AcApDocument() override;

    // The document's drawing: the working database.
    AcDbDatabase* database() const;
    // The drawing's file name ("" for a new drawing).
    const ACHAR* fileName() const;
};

class CAD_API AcApDocManager : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcApDocManager);
    AcApDocManager();
    ~AcApDocManager() override;

    AcApDocument* curDocument() const;
    // Queues the string to run as typed input once the host takes input again (see
    // cad::takePendingInput): eOk; eInvalidInput for a null document or string.
    Acad::ErrorStatus sendStringToExecute(AcApDocument* doc, const ACHAR* string,
                                          bool activate = true, bool bWrapUpInactiveDoc = false,
                                          bool bEchoString = true);
};

CAD_API AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
