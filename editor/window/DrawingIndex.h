// What the drawing view draws: model space turned into simple primitives (points, texts,
// polygonal paths) with their screen colours, kept in a uniform grid so that a repaint visits
// only what lies in view.
#pragma once

#include <QRgb>
#include <cad/BoxGrid.h>
#include <cstdint>
#include <string>
#include <vector>

class AcDbDatabase;

namespace cadhost {

struct WorldRect
{
    double minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool isEmpty() const { return minX > maxX || minY > maxY; }
    bool intersects(const WorldRect& o) const
    {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    bool contains(const WorldRect& o) const
    {
        return minX <= o.minX && o.maxX <= maxX && minY <= o.minY && o.maxY <= maxY;
    }
};

class DrawingIndex
{
public:
    enum class Kind : std::uint8_t
    {
        Point,
        Text,
        Path
    };

    // One drawable piece. Points hold their place in the box (min = max); texts and paths refer
    // to their data by `data`. `entity` is the object-table slot of the model-space entity it
    // comes from (a block reference gives several items with its slot).
    struct Item
    {
        WorldRect box;
        std::uint32_t entity = 0;
        std::uint32_t data = 0;
        QRgb color = 0;
        Kind kind = Kind::Point;
    };
    // A text placed by its (estimated) box: baseline-left corner, width, height and direction.
    struct Text
    {
        double x = 0, y = 0;
        double width = 0, height = 0;
        double rotation = 0; // radians, of the baseline
        std::string text;
    };
    struct Path
    {
        std::uint32_t first = 0; // into vertices()
        std::uint32_t count = 0;
    };
    struct Vertex
    {
        double x, y;
    };

    // Rebuilds from the model space of db: entities on layers that are off or frozen are left out.
    void build(const AcDbDatabase& db);
    void clear();

    // Items whose box meets rect, each once; `out` is replaced.
    void query(const WorldRect& rect, std::vector<std::uint32_t>& out) const;
    // The items of the entity in that object-table slot (empty when it draws nothing).
    std::pair<std::uint32_t, std::uint32_t> itemsOfEntity(std::uint32_t slot) const;

    const WorldRect& extents() const { return m_extents; }
    // Every item of one kind, in drawing order.
    const std::vector<std::uint32_t>& itemsOfKind(Kind kind) const { return m_byKind[int(kind)]; }
    // The height of the tallest text (0 without texts): views where it is unreadable skip texts.
    double maxTextHeight() const { return m_maxTextHeight; }
    const std::vector<Item>& items() const { return m_items; }
    const Text& text(const Item& item) const { return m_texts[item.data]; }
    const Path& path(const Item& item) const { return m_paths[item.data]; }
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    std::size_t entityCount() const { return m_entityStarts.size(); }

private:
    friend class IndexBuilder;
    void buildGrid();
    cad::BoxGrid::Rect rectOf(std::uint32_t item) const;

    std::vector<Item> m_items;
    std::vector<Text> m_texts;
    std::vector<Path> m_paths;
    std::vector<Vertex> m_vertices;
    // (entity slot, first item), in drawing order (slots ascend).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_entityStarts;
    WorldRect m_extents;
    std::vector<std::uint32_t> m_byKind[3];
    double m_maxTextHeight = 0;
    // The items' boxes in a grid over the extents.
    cad::BoxGrid m_grid;
};

} // namespace cadhost
