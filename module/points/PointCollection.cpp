// The point table and the collection that fills it from picked drawing objects.
#include "PointCollection.h"

#include "CoordinateToString.h"
#include "PointEx.h"
#include "SymbolName.h"

#include <utility>

namespace {

// The index of the first setting that names the object's layer, or -1. A name that cannot be
// read matches no setting, not even an empty one, rather than borrowing the name of the object
// before.
int MatchLayer(const AcDbEntity* pEntity, std::initializer_list<const CString*> settings)
{
    int match = -1;
    return MatchSymbolName(pEntity->layerId(), settings, match) == Acad::eOk ? match : -1;
}

// Blank, tab, line feed, vertical tab, form feed and carriage return.
bool IsWhiteSpace(TCHAR ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// The text without leading and trailing white space, found in one pass over its bytes and cut
// out before the string is made (a text is copied once, not copied and then shifted).
CString TrimmedText(const ACHAR* pText)
{
    if (!pText)
        return CString();
    const ACHAR* pFirst = pText;
    while (IsWhiteSpace(*pFirst))
        ++pFirst;
    const ACHAR* pEnd = pFirst;
    for (const ACHAR* p = pFirst; *p; ++p) {
        if (!IsWhiteSpace(*p))
            pEnd = p + 1;
    }
    return CString(pFirst, static_cast<int>(pEnd - pFirst));
}

} // namespace

CPointCollection::CPointCollection() : m_pCurrentPoint(nullptr) {}

CPointCollection::~CPointCollection()
{
    DeleteAllPoints();
}

void CPointCollection::FindOrCreatePoint(AcGePoint3d location)
{
    if (CPointEx* pFound = m_pointIndex.Find(location)) {
        m_pCurrentPoint = pFound;
        return;
    }
    CPointEx* pPoint = new CPointEx;
    pPoint->m_position = location;
    m_pCurrentPoint = pPoint;
    m_pointTable.SetAtGrow(m_pointTable.GetSize(), pPoint);
    m_pointIndex.Add(pPoint);
}

void CPointCollection::CollectPoints(const AcDbObjectIdArray& ids)
{
    // A surveyed point is a point object with two texts at its place: room for a record per
    // three objects spares the index most of its growth, and other drawings grow it as needed.
    m_pointIndex.Reserve(static_cast<std::size_t>(ids.length()) / 3);
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* pEntity = nullptr;
        if (acdbOpenAcDbEntity(pEntity, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        if (pEntity->isKindOf(AcDbPoint::desc()))
            CollectPoint(static_cast<AcDbPoint*>(pEntity), ids[i]);
        else if (pEntity->isKindOf(AcDbText::desc()))
            CollectText(static_cast<AcDbText*>(pEntity), ids[i]);
        pEntity->close();
    }
}

void CPointCollection::CollectPoint(AcDbPoint* pPoint, const AcDbObjectId& id)
{
    const AcGePoint3d location = pPoint->position();
    // The index's memory for this location is loaded while the layer is read and the texts are
    // made: of a million locations nearly every one is new, and its lookup would wait for it.
    m_pointIndex.Prefetch(location);
    const bool onPointLayer = MatchLayer(pPoint, {&m_layerPoint}) == 0;
    if (!onPointLayer)
        return;
    // Only x and y are shown and exported; the host's forms hold no comma, so these are the
    // very pieces a "(x, y, z)" text would be cut into.
    CString x = CoordinateToString(location.x, -1, -1);
    CString y = CoordinateToString(location.y, -1, -1);
    FindOrCreatePoint(location);
    m_pCurrentPoint->m_x = std::move(x);
    m_pCurrentPoint->m_y = std::move(y);
    m_pCurrentPoint->m_pointId = id;
}

void CPointCollection::CollectText(AcDbText* pText, const AcDbObjectId& id)
{
    const AcGePoint3d location = pText->alignmentPoint();
    m_pointIndex.Prefetch(location); // while the text and its layer are read
    ACHAR* pString = pText->textString();
    CString text = TrimmedText(pString);
    acutDelString(pString);
    // The number layer comes first: when both settings name one layer, its texts are numbers.
    constexpr int kNumberLayer = 0, kHeightLayer = 1;
    const int layer = MatchLayer(pText, {&m_layerNumber, &m_layerHeight});

    // The record is found or made whatever the layer: a text on any layer has a row.
    FindOrCreatePoint(location);
    if (layer == kNumberLayer) {
        m_pCurrentPoint->m_number = std::move(text);
        m_pCurrentPoint->m_numberTextId = id;
    } else if (layer == kHeightLayer) {
        m_pCurrentPoint->m_height = std::move(text);
        m_pCurrentPoint->m_heightTextId = id;
    }
    DeriveValueCode(*m_pCurrentPoint);
}

void CPointCollection::DeletePoint(int index)
{
    if (index < 0 || index >= m_pointTable.GetSize())
        return;
    CPointEx* pPoint = GetPoint(index);
    if (m_pCurrentPoint == pPoint)
        m_pCurrentPoint = nullptr;
    m_pointTable.RemoveAt(index);
    m_pointIndex.Remove(pPoint);
    delete pPoint;
}

void CPointCollection::DeleteAllPoints()
{
    for (INT_PTR i = m_pointTable.GetSize() - 1; i >= 0; --i)
        delete static_cast<CPointEx*>(m_pointTable.GetAt(i));
    m_pointTable.RemoveAll();
    m_pointIndex.Clear();
    m_pCurrentPoint = nullptr;
}

CPointEx* CPointCollection::GetPoint(int index) const
{
    return static_cast<CPointEx*>(m_pointTable.GetAt(index));
}

int CPointCollection::GetPointCount() const
{
    return static_cast<int>(m_pointTable.GetSize());
}
