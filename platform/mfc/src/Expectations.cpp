// @expect and @tally on a dialog's controls; a list's cells are read in one pass over its rows,
// so every step is linear in them.
#include "Expectations.h"

#include "ControlOperator.h"
#include "Window.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <commctrl.h>
#include <map>
#include <string>
#include <vector>

namespace mfc::detail {

namespace {

// Answers the @expect and @tally lines for a dialog's controls. expectControl splits the condition
// and checks the enabled state, the row count or filled columns, returning an empty result on
// success and a failure describing what was found. tallyList counts how often each pattern of
// filled cells occurs. Both read cells through visitCellPatterns, whose callback gets one string
// per row and returns whether to go on.
bool isList(HWND control)
{
    return operatorOf(control).kindName() == "list";
}

// A list without a header control counts as having 0 columns.
int columnCount(HWND list)
{
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// A row's pattern has one character per column, 'x' where the cell has text. A column beyond the
// pattern counts as empty: column 3 of "xxx" is not filled.
bool filledAt(std::string_view cells, int column)
{
    return static_cast<std::size_t>(column) < cells.size() &&
           cells[static_cast<std::size_t>(column)] == 'x';
}

// "1 row", "4 rows": how many rows a failed expectation found.
std::string rowCount(int rows)
{
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// Cuts the first word off the caller's view as well as returning it: "rows 4" yields "rows" and
// leaves "4". Only one space is removed; after the last word the view is empty.
std::string_view firstWord(std::string_view& text)
{
    const auto space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    return word;
}

// "0,2,3" into column numbers; empty on a malformed list.
std::vector<int> columnList(std::string_view text)
{
    std::vector<int> columns;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        int column = -1;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), column);
        // Each piece must be a complete, non-negative number, so "0,,2" and "0,-1" are rejected as
        // a whole. A trailing comma, as in "0,2,", is accepted because nothing is left to parse
        // after it.
        if (ec != std::errc() || end != piece.data() + piece.size() || column < 0)
            return {};
        columns.push_back(column);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return columns;
}

mfc::OperatorResult expectFilled(HWND list, std::string_view name, std::string_view columnsText)
{
    const std::vector<int> columns = columnList(columnsText);
    if (columns.empty())
        return failure("@expect filled needs column numbers such as 0,2,3");
    bool found = false;
    visitCellPatterns(list, [&](std::string_view cells) {
        // All the columns must be filled in the same row. The value is overwritten per row, but
        // returning false stops the visit at the first match, so the match is kept. With no rows
        // it stays false.
        found = std::all_of(columns.begin(), columns.end(),
                            [&](int column) { return filledAt(cells, column); });
        return !found;
    });
    if (found)
        return {};
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    return failure("no row of list " + std::string(name) + " has text in " +
                   (columns.size() == 1 ? "column " : "columns ") + std::string(columnsText) +
                   " (" + rowCount(rows) + ")");
}

} // namespace

mfc::OperatorResult expectControl(HWND control, std::string_view name, std::string_view condition)
{
    // From here on, condition holds only what follows the kind, such as "4" or "0,2,3".
    const std::string_view kind = firstWord(condition);
    if (kind == "enabled" || kind == "disabled") {
        const bool enabled = IsWindowEnabled(control);
        if (enabled == (kind == "enabled"))
            return {};
        return failure("control " + std::string(name) + " is " +
                       (enabled ? "enabled" : "disabled"));
    }
    if (kind == "rows" || kind == "filled") {
        if (!isList(control))
            return failure("control " + std::string(name) + " is not a list");
        if (kind == "filled")
            return expectFilled(control, name, condition);
        const int rows = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
        // Compared as text, so the number must be written plainly: "04" does not match four rows.
        if (condition == std::to_string(rows))
            return {};
        return failure("list " + std::string(name) + " has " + rowCount(rows) + ", not " +
                       std::string(condition));
    }
    return failure("@expect knows enabled, disabled, rows N and filled COLUMNS, not \"" +
                   std::string(kind) + "\"");
}

mfc::OperatorResult tallyList(HWND control, std::string_view name)
{
    if (!isList(control))
        return failure("control " + std::string(name) + " is not a list");
    const int rows = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
    const int columns = columnCount(control);
    // std::less<> allows lookups by string_view without building a string per row. The map's order
    // also makes the report independent of the order of the rows.
    std::map<std::string, long long, std::less<>> patterns;
    // A list's rows have few patterns, in runs: the counts of the last few met are at hand without
    // a search of the map (its nodes stay where they are).
    struct Recent
    {
        std::string_view cells;
        long long* count = nullptr;
    };
    std::array<Recent, 4> recent{};
    std::size_t nextRecent = 0;
    visitCellPatterns(control, [&](std::string_view cells) {
        for (const Recent& r : recent) {
            // A null count marks an unused slot. Without that test an empty pattern would match
            // the slot's empty view and increment through a null pointer.
            if (r.count && r.cells == cells) {
                ++*r.count;
                return true;
            }
        }
        auto known = patterns.find(cells);
        if (known == patterns.end())
            known = patterns.emplace(std::string(cells), 0).first;
        // The slot refers to the map's own key rather than to cells, which need not stay valid
        // after this callback.
        recent[nextRecent] = {known->first, &known->second};
        // The slots are filled in rotation: the fifth pattern entered replaces the first.
        nextRecent = (nextRecent + 1) % recent.size();
        // A new pattern was inserted with 0, so this makes its first row count as 1.
        ++known->second;
        return true;
    });
    mfc::OperatorResult result;
    result.report = "tally " + std::string(name) + " rows=" + std::to_string(rows) +
                    " columns=" + std::to_string(columns) + "\n";
    // One line per distinct pattern; two rows with the pattern "xx" give "cells xx 2".
    for (const auto& [cells, count] : patterns)
        result.report += "cells " + cells + " " + std::to_string(count) + "\n";
    return result;
}

} // namespace mfc::detail
