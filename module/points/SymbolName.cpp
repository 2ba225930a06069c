// Reading the name of a symbol-table record, such as a layer, from its object id.
#include "SymbolName.h"

#include "../common/ArxHelpers.h"

Acad::ErrorStatus GetSymbolName(AcDbObjectId id, CString& name)
{
    if (id.isNull()) {
        name = _T("AcDbObjectId::kNull");
        return Acad::eNullObjectId;
    }
    AcDbObject* pObject = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(pObject, id, AcDb::kForRead);
    if (es != Acad::eOk) {
        PrintArxError(es);
        return Acad::eInvalidInput;
    }
    AcDbSymbolTableRecord* pRecord = AcDbSymbolTableRecord::cast(pObject);
    if (!pRecord) {
        pObject->close();
        PrintArxError(Acad::eNotThatKindOfClass);
        return Acad::eInvalidInput;
    }
    const ACHAR* pName = nullptr;
    pRecord->getName(pName);
    name = pName ? pName : _T("");
    pRecord->close();
    return Acad::eOk;
}
