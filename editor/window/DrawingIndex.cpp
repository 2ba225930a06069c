// Turning model space into drawable items, and the uniform grid that finds those in view.
#include "DrawingIndex.h"

#include "AciColors.h"

#include <algorithm>
#include <arxHeaders.h>
#include <cad/DatabaseQueries.h>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace cadhost {

namespace {

// Flattens model space into a list of drawable items and files their boxes in a grid for view
// queries. The build walks the entities once; the builder resolves each colour, follows block
// references recursively and appends points, texts and paths to the index it fills. Texts and
// paths keep their data in side arrays that the item's number points into, so data and item must
// be appended together. The per-kind lists, the extents and then the grid are derived once the
// list is complete, since the grid needs the final extents.
constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
// Block content drawn through references, in shapes: a fixed allowance and a few per entity of
// the drawing. Past it a reference is drawn as the outline of its extents, so that nesting
// (each level multiplying the shapes) never makes the view cost more than the drawing's size.
constexpr std::size_t kBlockShapeAllowance = 200000;
// The allowance grows with the drawing: 1000 model-space entities give 200000 + 16 * 1000 = 216000
// shapes for block content.
constexpr std::size_t kBlockShapesPerEntity = 16;
// About this many items a cell; an item covering more cells than kMaxCellsPerItem is kept apart
// and tested on every query.
constexpr double kItemsPerCell = 8.0;
constexpr std::size_t kMaxCellsPerItem = 64;

struct LayerInfo
{
    bool visible = true;
    int color = 7;
};

using Transform = std::function<AcGePoint3d(const AcGePoint3d&)>;

} // namespace

// Collects the items of one database into a DrawingIndex.
class IndexBuilder
{
public:
    IndexBuilder(const AcDbDatabase& db, DrawingIndex& index)
        : m_db(db), m_index(index),
          m_blockShapes(kBlockShapeAllowance +
                        kBlockShapesPerEntity * cad::entityCount(db, cad::Space::Model))
    {
    }

    // Records where the entity's run of items starts before adding any. An entity that adds none
    // still gets an entry, whose start equals the next one's, so its run reads as empty.
    void addEntity(const AcDbEntity& entity)
    {
        const LayerInfo layer = layerInfo(entity.layerId());
        if (!layer.visible)
            return;
        m_slot = entity.objectId().index();
        m_index.m_entityStarts.emplace_back(m_slot, std::uint32_t(m_index.m_items.size()));
        const int color = resolve(entity.colorIndex(), layer.color, 7);
        addShape(entity, color, nullptr, 0);
    }

private:
    LayerInfo layerInfo(AcDbObjectId id)
    {
        const auto found = m_layers.find(id.asOldId());
        if (found != m_layers.end())
            return found->second;
        LayerInfo info;
        if (const auto* record = AcDbLayerTableRecord::cast(cad::object(m_db, id))) {
            info.visible = !record->isOff() && !record->isFrozen();
            info.color = record->colorIndex();
        }
        m_layers.emplace(id.asOldId(), info);
        return info;
    }

    static int resolve(int color, int layerColor, int blockColor)
    {
        if (color == kByLayer)
            return layerColor;
        if (color == kByBlock)
            return blockColor;
        return color;
    }

    void addShape(const AcDbEntity& entity, int color, const Transform* to, int depth)
    {
        const QRgb rgb = aciColor(color);
        if (const auto* point = AcDbPoint::cast(&entity)) {
            addPoint(map(point->position(), to), rgb);
        } else if (const auto* text = AcDbText::cast(&entity)) {
            AcGePoint3d corners[4];
            text->cadTextBox(corners);
            addText(corners, text->cadText(), to, rgb);
        } else if (const auto* mtext = AcDbMText::cast(&entity)) {
            AcGePoint3d corners[4];
            mtext->cadTextBox(corners);
            addText(corners, firstLine(mtext->contentsConst()), to, rgb);
        } else if (const auto* curve = AcDbCurve::cast(&entity)) {
            m_segments.clear();
            curve->cadSegments(m_segments);
            addPath(m_segments, to, rgb);
        } else if (const auto* ref = AcDbBlockReference::cast(&entity)) {
            addBlock(*ref, color, to, depth);
        }
    }

    // Block content is drawn through the reference's placement (and the outer ones').
    void addBlock(const AcDbBlockReference& ref, int color, const Transform* to, int depth)
    {
        const auto* block = AcDbBlockTableRecord::cast(cad::object(m_db, ref.blockTableRecord()));
        // The depth limit ends the recursion even if a block contains itself; a reference in model
        // space has depth 0.
        if (!block || depth >= AcDbBlockTableRecord::kCadMaxNesting)
            return;
        // The whole block is charged before it is expanded, entities on hidden layers included.
        // Nested blocks are charged when the recursion reaches them, so one block may come out
        // partly expanded and partly as outlines.
        if (block->cadEntityCount() > m_blockShapes) {
            addOutline(ref, to, aciColor(color));
            return;
        }
        m_blockShapes -= block->cadEntityCount();
        // Applies this reference's placement first and the outer ones after it. The lambda keeps a
        // reference and a pointer to objects of the calling frames, so it must not outlive this
        // call.
        const Transform inner = [&ref, to](const AcGePoint3d& p) {
            const AcGePoint3d outer = ref.cadBlockToWorld(p);
            return to ? (*to)(outer) : outer;
        };
        for (std::size_t i = 0; i < block->cadEntityCount(); ++i) {
            const AcDbEntity& content = *block->cadEntityAt(i);
            const LayerInfo layer = layerInfo(content.layerId());
            if (!layer.visible)
                continue;
            // Content on layer zero takes the reference's colour in place of its layer's. For a
            // reference of colour 3, by-layer content gives 3 on layer zero and 5 on a layer of
            // colour 5.
            const bool onLayerZero = content.layerId() == m_db.layerZero();
            const int layerColor = onLayerZero ? color : layer.color;
            addShape(content, resolve(content.colorIndex(), layerColor, color), &inner, depth + 1);
        }
    }

    void addOutline(const AcDbBlockReference& ref, const Transform* to, QRgb rgb)
    {
        AcDbExtents extents;
        if (ref.getGeomExtents(extents) != Acad::eOk)
            return;
        const AcGePoint3d& lo = extents.minPoint();
        const AcGePoint3d& hi = extents.maxPoint();
        // Five points, the first repeated, as a path is an open polyline. The extents include this
        // reference's own placement, so only the outer ones are still applied.
        m_segments.assign({{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}});
        addPath(m_segments, to, rgb);
    }

    static AcGePoint3d map(const AcGePoint3d& p, const Transform* to) { return to ? (*to)(p) : p; }

    static std::string firstLine(const char* contents)
    {
        std::string_view text = contents ? contents : "";
        // A mark that is not found gives npos, the largest value, so min picks whichever comes
        // first and substr takes everything when there is neither: AB\PCD gives AB.
        const auto end = std::min(text.find("\\P"), text.find('\n'));
        return std::string(text.substr(0, end));
    }

    void addPoint(const AcGePoint3d& p, QRgb rgb)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        DrawingIndex::Item item;
        item.box = {p.x, p.y, p.x, p.y};
        item.entity = m_slot;
        item.color = rgb;
        item.kind = DrawingIndex::Kind::Point;
        m_index.m_items.push_back(item);
    }

    void addText(const AcGePoint3d corners[4], std::string_view string, const Transform* to,
                 QRgb rgb)
    {
        AcGePoint3d c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = map(corners[i], to);
        DrawingIndex::Text text;
        text.x = c[0].x;
        text.y = c[0].y;
        // Sizes are measured between the mapped corners, so scaling and turning by block
        // references are in them. Corner 0 to 1 is the baseline and 0 to 3 the height.
        text.width = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        text.height = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
        text.rotation = std::atan2(c[1].y - c[0].y, c[1].x - c[0].x);
        text.text = std::string(string);
        // One NaN or infinity among the terms makes the sum non-finite, so a single test covers
        // all five. It comes before anything is appended, so a rejected text leaves no trace in
        // the index.
        if (!std::isfinite(text.x + text.y + text.width + text.height + text.rotation) ||
            string.empty())
            return;
        DrawingIndex::Item item;
        item.box = {c[0].x, c[0].y, c[0].x, c[0].y};
        for (const auto& corner : c) {
            item.box.minX = std::min(item.box.minX, corner.x);
            item.box.minY = std::min(item.box.minY, corner.y);
            item.box.maxX = std::max(item.box.maxX, corner.x);
            item.box.maxY = std::max(item.box.maxY, corner.y);
        }
        item.entity = m_slot;
        item.data = std::uint32_t(m_index.m_texts.size());
        item.color = rgb;
        item.kind = DrawingIndex::Kind::Text;
        m_index.m_texts.push_back(std::move(text));
        m_index.m_items.push_back(item);
    }

    void addPath(const std::vector<AcGePoint2d>& points, const Transform* to, QRgb rgb)
    {
        if (points.empty())
            return;
        DrawingIndex::Item item;
        item.box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        DrawingIndex::Path path{std::uint32_t(m_index.m_vertices.size()), 0};
        for (const auto& p2 : points) {
            const AcGePoint3d p = map(AcGePoint3d(p2.x, p2.y, 0.0), to);
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            m_index.m_vertices.push_back({p.x, p.y});
            item.box.minX = std::min(item.box.minX, p.x);
            item.box.minY = std::min(item.box.minY, p.y);
            item.box.maxX = std::max(item.box.maxX, p.x);
            item.box.maxY = std::max(item.box.maxY, p.y);
        }
        // Counted from what was really stored, since non-finite vertices are skipped. With none
        // left nothing was appended, and returning keeps the index consistent.
        path.count = std::uint32_t(m_index.m_vertices.size()) - path.first;
        if (path.count == 0)
            return;
        item.entity = m_slot;
        item.data = std::uint32_t(m_index.m_paths.size());
        item.color = rgb;
        item.kind = DrawingIndex::Kind::Path;
        m_index.m_paths.push_back(path);
        m_index.m_items.push_back(item);
    }

    const AcDbDatabase& m_db;
    DrawingIndex& m_index;
    std::unordered_map<Adesk::UInt64, LayerInfo> m_layers;
    std::vector<AcGePoint2d> m_segments;
    std::uint32_t m_slot = 0;
    std::size_t m_blockShapes; // what block content may still add
};

void DrawingIndex::clear()
{
    *this = DrawingIndex();
}

void DrawingIndex::build(const AcDbDatabase& db)
{
    clear();
    m_items.reserve(cad::entityCount(db, cad::Space::Model));
    IndexBuilder builder(db, *this);
    cad::forEachEntity(db, cad::Space::Model,
                       [&builder](const AcDbEntity& entity) { builder.addEntity(entity); });
    for (std::uint32_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        m_byKind[int(item.kind)].push_back(i);
        if (item.kind == Kind::Text)
            m_maxTextHeight = std::max(m_maxTextHeight, m_texts[item.data].height);
        // The default extents are inverted (min 0, max -1) and count as empty, so the first item's
        // box replaces them; merging would pull the origin in.
        if (m_extents.isEmpty()) {
            m_extents = item.box;
            continue;
        }
        m_extents.minX = std::min(m_extents.minX, item.box.minX);
        m_extents.minY = std::min(m_extents.minY, item.box.minY);
        m_extents.maxX = std::max(m_extents.maxX, item.box.maxX);
        m_extents.maxY = std::max(m_extents.maxY, item.box.maxY);
    }
    buildGrid();
}

cad::BoxGrid::Rect DrawingIndex::rectOf(std::uint32_t i) const
{
    const WorldRect& box = m_items[i].box;
    return {box.minX, box.minY, box.maxX, box.maxY};
}

void DrawingIndex::buildGrid()
{
    if (m_items.empty())
        return;
    const cad::BoxGrid::Rect bounds{m_extents.minX, m_extents.minY, m_extents.maxX, m_extents.maxY};
    m_grid.build(std::uint32_t(m_items.size()), bounds, kItemsPerCell, kMaxCellsPerItem,
                 [this](std::uint32_t i) { return rectOf(i); });
}

void DrawingIndex::query(const WorldRect& rect, std::vector<std::uint32_t>& out) const
{
    out.clear();
    if (m_items.empty() || rect.isEmpty() || !rect.intersects(m_extents))
        return;
    m_grid.forEachNear(
        {rect.minX, rect.minY, rect.maxX, rect.maxY}, [this](std::uint32_t i) { return rectOf(i); },
        [&](std::uint32_t i) {
            // The grid hands over candidates near the rectangle; this test keeps the ones whose
            // boxes meet it, touching edges included.
            if (m_items[i].box.intersects(rect))
                out.push_back(i);
        });
}

// Finds the slot by binary search, which needs the starts sorted by slot. The run ends where the
// next entity's begins, or at the end of the list: with starts (4, 0), (7, 3), (9, 3) and five
// items, slot 4 gives 0 to 3, slot 7 an empty range and slot 9 gives 3 to 5.
std::pair<std::uint32_t, std::uint32_t> DrawingIndex::itemsOfEntity(std::uint32_t slot) const
{
    const auto found = std::lower_bound(m_entityStarts.begin(), m_entityStarts.end(),
                                        std::make_pair(slot, std::uint32_t(0)));
    if (found == m_entityStarts.end() || found->first != slot)
        return {0, 0};
    const auto next = found + 1;
    const std::uint32_t end =
        next == m_entityStarts.end() ? std::uint32_t(m_items.size()) : next->second;
    return {found->second, end};
}

} // namespace cadhost
