// Reading the name of a symbol-table record, such as a layer, from its object id.
#include "SymbolName.h"

#include "../common/ArxHelpers.h"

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

const ACHAR* RecordName(const AcDbSymbolTableRecord* pRecord)
{
    const ACHAR* pName = nullptr;
    pRecord->getName(pName);
    return pName ? pName : _T("");
}

// Compared byte by byte up to the end of either, without measuring the record's name first.
bool IsNamed(const ACHAR* pRecordName, const CString& name)
{
    const ACHAR* pName = name.GetString();
    const int length = name.GetLength();
    for (int i = 0; i < length; ++i) {
        if (pRecordName[i] == '\0' || pRecordName[i] != pName[i])
            return false;
    }
    return pRecordName[length] == '\0';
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
    name = RecordName(pRecord);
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
    const ACHAR* pRecordName = RecordName(pRecord);
    match = -1;
    int index = 0;
    for (const CString* pName : names) {
        if (IsNamed(pRecordName, *pName)) {
            match = index;
            break;
        }
        ++index;
    }
    pRecord->close();
    return Acad::eOk;
}
