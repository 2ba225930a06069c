// A uniform grid over numbered boxes, so that the boxes near a rectangle are found without
// looking at every one: the picks keep the entities of model space in one, the host's view its
// drawn items.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cad {

class BoxGrid
{
public:
    struct Rect
    {
        double minX, minY, maxX, maxY;
    };

    // Lays about count / perCell cells, as square as they can be, over bounds (finite), and files
    // each box (boxOf(i) for i below count, a Rect whose sides may be infinite but not NaN) in
    // every cell it covers; a box covering more than maxCellsPerBox cells is kept apart instead.
    // Each cell lists its boxes in ascending order.
    template <typename BoxOf>
    void build(std::uint32_t count, const Rect& bounds, double perCell, std::size_t maxCellsPerBox,
               BoxOf&& boxOf)
    {
        *this = BoxGrid();
        m_minX = bounds.minX;
        m_minY = bounds.minY;
        const double width = std::max(bounds.maxX - bounds.minX, 1e-9);
        const double height = std::max(bounds.maxY - bounds.minY, 1e-9);
        const double cells = std::clamp(double(count) / perCell, 1.0, kMaxCells);
        const double side = std::sqrt(width * height / cells);
        m_columns = int(std::clamp(std::ceil(width / side), 1.0, kMaxCellsPerSide));
        m_rows = int(std::clamp(std::ceil(height / side), 1.0, kMaxCellsPerSide));
        m_cellWidth = width / m_columns;
        m_cellHeight = height / m_rows;

        // A counting sort of the boxes into their cells: count, sum up, fill.
        std::vector<std::uint32_t> next(std::size_t(m_columns) * m_rows + 1, 0);
        const auto forEachCell = [&](std::uint32_t i, auto&& f) {
            const Range r = range(boxOf(i));
            if (std::size_t(r.x1 - r.x0 + 1) * std::size_t(r.y1 - r.y0 + 1) > maxCellsPerBox)
                return false;
            for (int y = r.y0; y <= r.y1; ++y) {
                for (int x = r.x0; x <= r.x1; ++x)
                    f(std::size_t(y) * m_columns + x);
            }
            return true;
        };
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!forEachCell(i, [&next](std::size_t c) { ++next[c + 1]; }))
                m_apart.push_back(i);
        }
        for (std::size_t c = 1; c < next.size(); ++c)
            next[c] += next[c - 1];
        m_cellStart = next;
        m_cellBoxes.resize(next.back());
        for (std::uint32_t i = 0; i < count; ++i)
            forEachCell(i, [&](std::size_t c) { m_cellBoxes[next[c]++] = i; });
    }

    // Calls f(i) once for each box filed in a cell that rect (not NaN) covers and for each box
    // kept apart, whether or not it meets rect; boxOf as given to build.
    template <typename BoxOf, typename F>
    void forEachNear(const Rect& rect, BoxOf&& boxOf, F&& f) const
    {
        if (m_cellStart.empty())
            return;
        const Range q = range(rect);
        for (int y = q.y0; y <= q.y1; ++y) {
            for (int x = q.x0; x <= q.x1; ++x) {
                const std::size_t cell = std::size_t(y) * m_columns + x;
                for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                    const std::uint32_t i = m_cellBoxes[k];
                    // A box in several of the cells is taken in the first of them only.
                    const Range b = range(boxOf(i));
                    if (std::max(b.x0, q.x0) == x && std::max(b.y0, q.y0) == y)
                        f(i);
                }
            }
        }
        for (const std::uint32_t i : m_apart)
            f(i);
    }

    // How many filings forEachNear(rect) goes through: the cells' lists and the boxes apart.
    std::size_t reach(const Rect& rect) const
    {
        if (m_cellStart.empty())
            return 0;
        const Range q = range(rect);
        std::size_t n = m_apart.size();
        for (int y = q.y0; y <= q.y1; ++y) {
            const std::size_t row = std::size_t(y) * m_columns;
            n += m_cellStart[row + q.x1 + 1] - m_cellStart[row + q.x0];
        }
        return n;
    }

private:
    static constexpr double kMaxCells = double(1 << 22);
    static constexpr double kMaxCellsPerSide = 4096.0;

    struct Range
    {
        int x0, y0, x1, y1;
    };
    // The cell of an offset in cells from the grid's corner, clamped to the grid (NaN: the first).
    static int cell(double offset, int cells)
    {
        return !(offset > 0.0) ? 0 : offset >= cells - 1 ? cells - 1 : int(offset);
    }
    Range range(const Rect& r) const
    {
        return {cell((r.minX - m_minX) / m_cellWidth, m_columns),
                cell((r.minY - m_minY) / m_cellHeight, m_rows),
                cell((r.maxX - m_minX) / m_cellWidth, m_columns),
                cell((r.maxY - m_minY) / m_cellHeight, m_rows)};
    }

    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    // Cell c lists m_cellBoxes[m_cellStart[c] .. m_cellStart[c + 1]).
    std::vector<std::uint32_t> m_cellStart;
    std::vector<std::uint32_t> m_cellBoxes;
    std::vector<std::uint32_t> m_apart;
};

} // namespace cad
