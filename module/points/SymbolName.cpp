// Reading the name of a symbol-table record, such as a layer, from its object id.
#include "SymbolName.h"

#include "../common/ArxHelpers.h"

#include <string_view>

namespace {

// Opens the record for read; what fails is reported as GetSymbolName describes.
Acad::ErrorStatus OpenSymbolRecord(AcDbObjectId id, AcDbSymbolTableRecord*& pRecord)
{
    pRecord = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    AcDbObject* pObject = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(pObject, id, AcDb::kForRead);
    if (es != Acad::eOk) {
        PrintArxError(es);
        return Acad::eInvalidInput;
    }
    pRecord = AcDbSymbolTableRecord::cast(pObject);
    if (!pRecord) {
        pObject->close();
        PrintArxError(Acad::eNotThatKindOfClass);
        return Acad::eInvalidInput;
    }
    return Acad::eOk;
}

std::string_view RecordName(const AcDbSymbolTableRecord* pRecord)
{
    const ACHAR* pName = nullptr;
    pRecord->getName(pName);
    return pName ? pName : _T("");
}

} // namespace

Acad::ErrorStatus GetSymbolName(AcDbObjectId id, CString& name)
{
    AcDbSymbolTableRecord* pRecord = nullptr;
    const Acad::ErrorStatus es = OpenSymbolRecord(id, pRecord);
    if (es == Acad::eNullObjectId)
        name = _T("AcDbObjectId::kNull");
    if (es != Acad::eOk)
        return es;
    const std::string_view recordName = RecordName(pRecord);
    name = CString(recordName.data(), static_cast<int>(recordName.size()));
    pRecord->close();
    return Acad::eOk;
}

Acad::ErrorStatus MatchSymbolName(AcDbObjectId id, std::initializer_list<const CString*> names,
                                  int& match)
{
    AcDbSymbolTableRecord* pRecord = nullptr;
    const Acad::ErrorStatus es = OpenSymbolRecord(id, pRecord);
    if (es != Acad::eOk)
        return es;
    const std::string_view recordName = RecordName(pRecord);
    match = -1;
    int index = 0;
    for (const CString* pName : names) {
        if (recordName == std::string_view(pName->GetString(), pName->GetLength())) {
            match = index;
            break;
        }
        ++index;
    }
    pRecord->close();
    return Acad::eOk;
}
