// The operator lines that check instead of act: @expect (a control's state, a list's rows) and
// @tally (how a list's rows are filled), answered from the controls' own state.
#pragma once

#include <mfc/Operator.h>
#include <string_view>
#include <windows.h>

namespace mfc::detail {

// CONDITION is enabled, disabled, "rows N", or "filled C1,C2,..." (some row has text in each of
// those columns); name is the control as the line named it.
mfc::OperatorResult expectControl(HWND control, std::string_view name, std::string_view condition);
// The list's rows by which of their cells hold text, as report lines: "tally NAME rows=N
// columns=C" and one "cells PATTERN COUNT" per pattern ('x' a filled cell, '-' an empty one).
mfc::OperatorResult tallyList(HWND control, std::string_view name);

} // namespace mfc::detail
