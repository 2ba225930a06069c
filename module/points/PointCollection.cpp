// The point table and the collection that fills it from picked drawing objects.
#include "PointCollection.h"

#include "CoordinateToString.h"
#include "PointEx.h"
#include "SymbolName.h"

#include <string_view>
#include <utility>

namespace {

// The layer of the object at hand. A name that cannot be read matches no layer setting, not
// even an empty one, rather than borrowing the name of the object before.
struct LayerName
{
    CString name;
    bool known = false;

    bool Is(const CString& setting) const { return known && name == setting; }
};

LayerName ReadLayerName(const AcDbEntity* pEntity)
{
    LayerName layer;
    layer.known = GetSymbolName(pEntity->layerId(), layer.name) == Acad::eOk;
    return layer;
}

// Blank, tab, line feed, vertical tab, form feed and carriage return.
const TCHAR kWhiteSpace[] = _T(" \t\n\v\f\r");

// The text without leading and trailing white space, cut out before the string is made: the
// whole text is copied once, not copied and then shifted.
CString TrimmedText(const ACHAR* pText)
{
    const std::string_view text(pText ? pText : _T(""));
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return CString();
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return CString(text.data() + first, static_cast<int>(last + 1 - first));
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
    if (!ReadLayerName(pPoint).Is(m_layerPoint))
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
    const LayerName layer = ReadLayerName(pText);

    // The record is found or made whatever the layer: a text on any layer has a row.
    FindOrCreatePoint(location);
    if (layer.Is(m_layerNumber)) {
        m_pCurrentPoint->m_number = std::move(text);
        m_pCurrentPoint->m_numberTextId = id;
    } else if (layer.Is(m_layerHeight)) {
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
