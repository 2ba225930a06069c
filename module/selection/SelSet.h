// One host selection set: the pick with the module's prompts and the ids of what was picked.
#pragma once

#include <arxHeaders.h>

// Serves one pick. While it holds a set, that set is a host resource freed by Release or the
// destructor; both words of m_name are zero while it holds none.
class CSelSet
{
public:
    CSelSet();
    virtual ~CSelSet();

    CSelSet(const CSelSet&) = delete;
    CSelSet& operator=(const CSelSet&) = delete;

    // Runs the pick; an empty or null prompt takes the host's default. True when the host
    // reports success (RTNORM).
    bool Pick(const ACHAR* selectPrompt, const ACHAR* removePrompt, const struct resbuf* pFilter);

    // Number of objects in the held set; 0 (with "\nInvalid selection set.") when unreadable.
    long Length();

    // Appends the ids of the picked entities, in selection order; failures are skipped.
    void CollectIds(AcDbObjectIdArray& ids);

    void Release();

private:
    bool HoldsSet() const;

    ads_name m_name;
};
