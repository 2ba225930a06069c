// The selection filter that admits only point objects and single-line text objects.
#include "EntityFilter.h"

#include "ResbufList.h"

#include <cstring>

// Only these class names are kept: classes derived from them under another name stay out.
static bool IsKeptClassName(const ACHAR* name)
{
    return name &&
           (std::strcmp(name, _T("AcDbPoint")) == 0 || std::strcmp(name, _T("AcDbText")) == 0);
}

static struct resbuf* NewStringBuffer(short code, const ACHAR* text)
{
    // The chain's destructor frees the strings along with the buffers, so the text has to be a
    // heap copy; a literal linked in directly would be freed too. A failed allocation returns
    // null, which Append ignores.
    struct resbuf* pBuffer = acutNewRb(code);
    if (pBuffer)
        pBuffer->resval.rstring = acutNewString(text);
    return pBuffer;
}

static bool ContainsClass(const CRxClassArray& classes, const AcRxClass* pClass)
{
    for (int i = 0; i < classes.length(); ++i) {
        if (classes[i] == pClass)
            return true;
    }
    return false;
}

// Narrows the registered entity classes to the kept names, then brackets their DXF names with the
// "or" operators, since conditions side by side would otherwise all have to hold: -4 "<or", 0
// "POINT", 0 "TEXT", -4 "or>".
void BuildEntityFilter(CResbufList& filter)
{
    CRxClassArray classes;
    CollectDerivedClasses(AcDbEntity::desc(), classes);

    CRxClassArray kept;
    for (int i = 0; i < classes.length(); ++i) {
        if (IsKeptClassName(classes[i]->name()))
            kept.append(classes[i]);
    }

    filter.Append(NewStringBuffer(-4, _T("<or")));
    for (int i = 0; i < kept.length(); ++i) {
        const ACHAR* dxfName = kept[i]->dxfName();
        if (dxfName)
            filter.Append(NewStringBuffer(0, dxfName));
    }
    filter.Append(NewStringBuffer(-4, _T("or>")));
}

// Walks the host's class dictionary; without it or its iterator the array stays as it was.
void CollectDerivedClasses(AcRxClass* pBase, CRxClassArray& classes)
{
    AcRxDictionary* pDictionary =
        AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY));
    if (!pDictionary)
        return;
    AcRxDictionaryIterator* pIterator = pDictionary->newIterator(AcRx::kDictSorted);
    if (!pIterator)
        return;
    for (; !pIterator->done(); pIterator->next()) {
        AcRxClass* pClass = AcRxClass::cast(pIterator->object());
        // The linear duplicate check also covers classes the caller had put in before the call.
        if (pClass && pClass->isDerivedFrom(pBase) && !ContainsClass(classes, pClass))
            classes.append(pClass);
    }
    // The caller of newIterator owns the iterator.
    delete pIterator;
}
