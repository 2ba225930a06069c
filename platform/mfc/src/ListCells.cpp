// The rows of a list-view control and the arena that holds their cells.
#include "ListCells.h"

#include "Prefault.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace mfc::detail {

char* CellArena::allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    m_used += size;
    if (size > kOwnBlock) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        return m_blocks.back().get();
    }
    if (static_cast<std::size_t>(m_end - m_cursor) < size)
        newBlock();
    char* stretch = m_cursor;
    m_cursor += size;
    return stretch;
}

void CellArena::newBlock()
{
    m_blocks.push_back(m_next ? std::move(m_next)
                              : std::make_unique_for_overwrite<char[]>(kBlockSize));
    m_cursor = m_blocks.back().get();
    m_end = m_cursor + kBlockSize;
    // A large list's cells are copied in by the million: the next block is made now, and its
    // pages resident by another thread while this one fills.
    if (m_blocks.size() > kTouchedBlocks) {
        m_next = std::make_unique_for_overwrite<char[]>(kBlockSize);
        prefault(m_next.get(), kBlockSize);
    }
}

bool CellArena::resizeInPlace(const char* data, std::size_t oldSize, std::size_t size)
{
    const bool endsBlock = data && data + oldSize == m_cursor;
    if (!endsBlock) {
        if (size > oldSize)
            return false;
        m_waste += oldSize - size; // a shrunk stretch keeps its end, unused
        return true;
    }
    if (size > oldSize && static_cast<std::size_t>(m_end - data) < size)
        return false;
    m_cursor = const_cast<char*>(data) + size;
    m_used = m_used - oldSize + size;
    return true;
}

std::string_view RowCells::cell(std::size_t index) const
{
    const auto [begin, end] = bounds(index);
    return packed().substr(begin, end - begin);
}

void RowCells::addEmpty(CellArena& arena, std::size_t count)
{
    rebuild(arena, m_size, {}, m_size, count - m_count, count);
}

bool RowCells::set(CellArena& arena, std::size_t index, std::string_view text)
{
    assert(index < m_count && "no such cell");
    const auto [begin, end] = bounds(index);
    constexpr std::size_t kMaxSize = std::numeric_limits<std::uint32_t>::max();
    if (text.size() > kMaxSize - (m_size - (end - begin)))
        return false;
    rebuild(arena, begin, text, end + 1, 1, m_count);
    return true;
}

// The row's bytes stay where they are: text from them is still there to copy, in place or not.
bool RowCells::appendElsewhere(CellArena& arena, std::string_view text)
{
    if (text.size() >= std::numeric_limits<std::uint32_t>::max() - m_size)
        return false;
    const std::size_t size = m_size + text.size() + 1;
    char* data = m_data;
    if (!arena.resizeInPlace(m_data, m_size, size)) {
        data = arena.allocate(size);
        if (m_size > 0)
            std::memcpy(data, m_data, m_size);
        arena.discard(m_size);
    }
    if (!text.empty())
        std::memcpy(data + m_size, text.data(), text.size());
    data[size - 1] = '\0';
    m_data = data;
    m_size = static_cast<std::uint32_t>(size);
    ++m_count;
    return true;
}

void RowCells::insert(CellArena& arena, std::size_t index)
{
    const std::size_t begin = bounds(index).first;
    rebuild(arena, begin, {}, begin, 1, m_count + 1);
}

void RowCells::erase(CellArena& arena, std::size_t index)
{
    if (index >= m_count)
        return;
    const auto [begin, end] = bounds(index);
    rebuild(arena, begin, {}, end + 1, 0, m_count - 1);
}

void RowCells::moveTo(CellArena& arena)
{
    char* data = arena.allocate(m_size);
    if (m_size > 0)
        std::memcpy(data, m_data, m_size);
    m_data = data;
}

// A cell holds text when its first byte is not its NUL. As in bounds, a plain loop over the short
// cells rather than a library search call per cell; each scan stops at the stretch's last NUL.
void RowCells::markFilled(std::string& pattern) const
{
    std::fill(pattern.begin(), pattern.end(), '-');
    std::size_t begin = 0;
    for (std::size_t column = 0; column < pattern.size() && begin < m_size; ++column) {
        if (m_data[begin] != '\0') {
            pattern[column] = 'x';
            while (m_data[begin] != '\0')
                ++begin;
        }
        ++begin;
    }
}

// The offsets of a cell's first byte and of its NUL; both the length for a cell past the end.
// The stretch is empty or ends with a NUL, so each scan below stops inside it. Cells are short:
// a plain loop beats a library search call per cell.
std::pair<std::size_t, std::size_t> RowCells::bounds(std::size_t index) const
{
    std::size_t begin = 0;
    for (; index > 0 && begin < m_size; --index) {
        while (m_data[begin] != '\0')
            ++begin;
        ++begin;
    }
    if (begin >= m_size)
        return {m_size, m_size};
    std::size_t end = begin;
    while (m_data[end] != '\0')
        ++end;
    return {begin, end};
}

// Makes the row hold the bytes before keep, then text followed by nuls NULs, then the bytes from
// resume on: in place when its stretch can take the new size there, else in a new stretch.
void RowCells::rebuild(CellArena& arena, std::size_t keep, std::string_view text,
                       std::size_t resume, std::size_t nuls, std::size_t cells)
{
    const std::size_t tail = m_size - resume;
    const std::size_t size = keep + text.size() + nuls + tail;
    const bool textInRow =
        !text.empty() && text.data() < m_data + m_size && m_data < text.data() + text.size();
    if (!textInRow && arena.resizeInPlace(m_data, m_size, size)) {
        if (tail > 0)
            std::memmove(m_data + keep + text.size() + nuls, m_data + resume, tail);
    } else {
        // The old stretch stays as it was until compaction, so text from it is still there.
        char* data = arena.allocate(size);
        if (keep > 0)
            std::memcpy(data, m_data, keep);
        if (tail > 0)
            std::memcpy(data + keep + text.size() + nuls, m_data + resume, tail);
        arena.discard(m_size);
        m_data = data;
    }
    if (!text.empty())
        std::memcpy(m_data + keep, text.data(), text.size());
    std::fill_n(m_data + keep + text.size(), nuls, '\0');
    m_size = static_cast<std::uint32_t>(size);
    m_count = static_cast<std::uint32_t>(cells);
}

void ListRows::insertElsewhere(std::size_t index, const RowCells& cells, LPARAM data)
{
    assert(index <= rows.size() && "row index out of range");
    rows.insert(index, cells);
    if (!m_data.empty())
        m_data.insert(index, data);
    else if (data != 0)
        setData(index, data);
}

void ListRows::erase(std::size_t index)
{
    assert(index < rows.size() && "row index out of range");
    arena.discard(rows[index].bytes());
    rows.erase(index);
    if (!m_data.empty())
        m_data.erase(index);
    compactIfWasteful();
}

void ListRows::clear()
{
    rows.clear();
    m_data.clear();
    arena = CellArena();
}

void ListRows::setData(std::size_t index, LPARAM data)
{
    if (m_data.empty() && data == 0)
        return;
    if (m_data.empty())
        m_data.resize(rows.size(), 0);
    m_data[index] = data;
}

void ListRows::compactIfMostlyWaste()
{
    const std::size_t waste = arena.waste();
    if (waste < arena.used() - waste)
        return;
    CellArena fresh;
    for (RowCells& row : rows)
        row.moveTo(fresh);
    arena = std::move(fresh);
}

} // namespace mfc::detail
