// One host selection set: the pick with the module's prompts and the ids of what was picked.
#include "SelSet.h"

#include "../common/ArxHelpers.h"

CSelSet::CSelSet()
{
    m_name[0] = 0;
    m_name[1] = 0;
}

CSelSet::~CSelSet()
{
    Release();
}

bool CSelSet::Pick(const ACHAR* selectPrompt, const ACHAR* removePrompt,
                   const struct resbuf* pFilter)
{
    // A second pick on the same object must not leave the first set behind in the host.
    Release();
    if (!selectPrompt || !*selectPrompt)
        selectPrompt = _T("\nSelect objects: ");
    if (!removePrompt || !*removePrompt)
        removePrompt = _T("\nRemove objects: ");
    const ACHAR* prompts[2] = {selectPrompt, removePrompt};
    return acedSSGet(_T("_:$"), prompts, nullptr, pFilter, m_name) == RTNORM;
}

long CSelSet::Length()
{
    Adesk::Int32 length = 0;
    if (acedSSLength(m_name, &length) == RTNORM)
        return length;
    acutPrintf(_T("\nInvalid selection set."));
    return 0;
}

void CSelSet::CollectIds(AcDbObjectIdArray& ids)
{
    const long count = Length();
    if (count < 1)
        return;
    // Room for the whole set at once: growing by doubling would hold up to twice a large pick.
    ids.setPhysicalLength(ids.length() + static_cast<int>(count));
    for (long i = 0; i < count; ++i) {
        ads_name entity;
        if (acedSSName(m_name, i, entity) != RTNORM)
            continue;
        AcDbObjectId id;
        if (EntityNameToId(entity, id) != Acad::eOk)
            continue;
        ids.append(id);
    }
}

void CSelSet::Release()
{
    if (!HoldsSet())
        return;
    acedSSFree(m_name);
    m_name[0] = 0;
    m_name[1] = 0;
}

bool CSelSet::HoldsSet() const
{
    return m_name[0] != 0 || m_name[1] != 0;
}
