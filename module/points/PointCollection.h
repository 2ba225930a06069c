// The point table and the collection that fills it from picked drawing objects.
#pragma once

#include "PointIndex.h"

#include <afxwin.h>
#include <arxHeaders.h>

class CPointEx;
class AcDbPoint;
class AcDbText;

// The table-and-collection core of the point list dialog, which derives from it: the table
// owns its records, row k of the list and line k of the export show record k, records are only
// appended (by FindOrCreatePoint) and removal closes the gap.
class CPointCollection
{
public:
    CPointCollection();
    virtual ~CPointCollection();

    CPointCollection(const CPointCollection&) = delete;
    CPointCollection& operator=(const CPointCollection&) = delete;

    // Points m_pCurrentPoint at the first record in table order at the location (within
    // AcGeContext::gTol, in three dimensions), appending a new record when none is there.
    void FindOrCreatePoint(AcGePoint3d location);

    // Opens each object in turn and pairs point objects on the point layer, number texts and
    // height texts by location; later objects overwrite what earlier ones wrote. The ids are only
    // read, so the caller's array serves and is not copied.
    void CollectPoints(const AcDbObjectIdArray& ids);

    // Takes record index out of the table and deletes it. Both deletions clear m_pCurrentPoint
    // when it points at a deleted record, so that no later use reads freed memory.
    void DeletePoint(int index);

    // Deletes every record, from the last to the first.
    void DeleteAllPoints();

    CPointEx* GetPoint(int index) const;
    int GetPointCount() const;

protected:
    CPointEx* m_pCurrentPoint;
    CObArray m_pointTable;
    CString m_layerHeight;
    CString m_layerPoint;
    CString m_layerNumber;

private:
    void CollectPoint(AcDbPoint* pPoint, const AcDbObjectId& id);
    void CollectText(AcDbText* pText, const AcDbObjectId& id);

    CPointIndex m_pointIndex;
};
