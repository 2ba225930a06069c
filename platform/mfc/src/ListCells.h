// The rows of a list-view control: each row's cells packed in one stretch of a block that all
// rows share, so that a million rows cost neither an allocation each nor the allocator's
// rounding, and a row filled cell after cell grows in place.
#pragma once

#include "BlockArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace mfc::detail {

// Stretches of bytes carved from large blocks, end to end. A stretch that is rewritten moves to
// the end and leaves its old bytes behind as waste, which the rows' compaction gives back.
class CellArena
{
public:
    // A new stretch of size bytes (none for 0).
    char* allocate(std::size_t size);
    // Makes the stretch at data hold size bytes instead of oldSize, keeping its place; false
    // when it does not end the current block or the block has no room for it.
    bool resizeInPlace(const char* data, std::size_t oldSize, std::size_t size);
    // The common case of resizeInPlace, inline: the stretch at data ends the current block and
    // grows there to size bytes, or there is no stretch yet (data null, oldSize 0) and one begins
    // at the block's room. The stretch's start; null when the block has no room for it.
    char* growAtEnd(const char* data, std::size_t oldSize, std::size_t size)
    {
        char* const start = data ? const_cast<char*>(data) : m_cursor;
        if (start + oldSize != m_cursor || static_cast<std::size_t>(m_end - start) < size)
            return nullptr;
        m_cursor = start + size;
        m_used += size - oldSize;
        return start;
    }
    // Counts the bytes of a stretch no longer used.
    void discard(std::size_t size) { m_waste += size; }
    // Bytes handed out, and of those the ones no longer used.
    std::size_t used() const { return m_used; }
    std::size_t waste() const { return m_waste; }

private:
    static constexpr std::size_t kBlockSize = 1 << 16;
    // Larger stretches get a block of their own, so that a long cell wastes no block's room.
    static constexpr std::size_t kOwnBlock = kBlockSize / 4;
    // Those of a small list, touched as they are filled.
    static constexpr std::size_t kTouchedBlocks = 16;

    void newBlock();

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::unique_ptr<char[]> m_next; // the block after the current one, once the list is large
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    std::size_t m_used = 0;
    std::size_t m_waste = 0;
};

// A row's cells in order, each ended by a NUL (cell texts come from C strings, so they hold
// none), in a stretch of the list's arena.
class RowCells
{
public:
    std::size_t size() const { return m_count; }
    std::size_t bytes() const { return m_size; }
    // The cell's text; empty past the last cell.
    std::string_view cell(std::size_t index) const;
    // Adds empty cells behind the last one until there are count.
    void extend(CellArena& arena, std::size_t count)
    {
        if (count > m_count)
            addEmpty(arena, count);
    }
    // Replaces the text of an existing cell; false when the row would outgrow its 4 GB.
    bool set(CellArena& arena, std::size_t index, std::string_view text);
    // Adds a cell of that text behind the last one, as a list filled cell after cell does,
    // without looking for where a cell lies; false as for set. A row filled in order ends the
    // arena's block (a new row begins there), so the cell goes right behind it, here without a
    // call.
    bool append(CellArena& arena, std::string_view text)
    {
        const std::size_t size = m_size + text.size() + 1;
        char* const start = arena.growAtEnd(m_data, m_size, size);
        if (!start)
            return appendElsewhere(arena, text);
        m_data = start;
        if (!text.empty())
            std::memcpy(m_data + m_size, text.data(), text.size());
        m_data[size - 1] = '\0';
        m_size = static_cast<std::uint32_t>(size); // within one block, far below 4 GB
        ++m_count;
        return true;
    }
    // Inserts an empty cell before index (at the end when index is the count).
    void insert(CellArena& arena, std::size_t index);
    void erase(CellArena& arena, std::size_t index);
    // Copies the row into a fresh stretch of arena (compaction).
    void moveTo(CellArena& arena);
    // One character a column into pattern, sized to the columns: 'x' where the cell holds text,
    // '-' where it is empty or past the last cell; one pass over the row.
    void markFilled(std::string& pattern) const;

private:
    std::string_view packed() const { return {m_data, m_size}; }
    std::pair<std::size_t, std::size_t> bounds(std::size_t index) const;
    bool appendElsewhere(CellArena& arena, std::string_view text);
    void addEmpty(CellArena& arena, std::size_t count);
    void rebuild(CellArena& arena, std::size_t keep, std::string_view text, std::size_t resume,
                 std::size_t nuls, std::size_t cells);

    char* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_count = 0;
};

// The rows, the arena that holds their cells, and the rows' item data.
class ListRows
{
public:
    BlockArray<RowCells> rows;
    CellArena arena;

    // A row added behind the last one, without item data where no row has any (a list filled in
    // order, as the point list is), is stored here without a call.
    void insert(std::size_t index, const RowCells& cells, LPARAM data)
    {
        if (index == rows.size() && data == 0 && m_data.empty())
            rows.push_back(cells);
        else
            insertElsewhere(index, cells, data);
    }
    // Removes a row; its bytes count as waste.
    void erase(std::size_t index);
    void clear();
    LPARAM data(std::size_t index) const { return m_data.empty() ? 0 : m_data[index]; }
    void setData(std::size_t index, LPARAM data);
    // Copies the rows into a fresh arena once waste outweighs the bytes in use, so that
    // rewritten and removed rows hold at most as much again as the rows themselves.
    void compactIfWasteful()
    {
        if (arena.waste() >= kToleratedWaste)
            compactIfMostlyWaste();
    }

private:
    static constexpr std::size_t kToleratedWaste = 1 << 20;
    void insertElsewhere(std::size_t index, const RowCells& cells, LPARAM data);
    void compactIfMostlyWaste();

    // One value a row once any row has one that is not 0; none before, so that a list that
    // keeps no item data (the point list) spends nothing on it.
    BlockArray<LPARAM> m_data;
};

} // namespace mfc::detail
