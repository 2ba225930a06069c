// The dialog operator's side of a control: the kind that @dump names, what an operator line
// (@click, @type, @select, @row, @rclick, @header) does to the control, and its state for @dump.
// Each control kind has its own, in ControlOperators.cpp; the window procedure stays the window's.
#pragma once

#include <memory>
#include <mfc/Operator.h>
#include <string>
#include <string_view>
#include <windows.h>

namespace mfc::detail {

class ControlOperator
{
public:
    explicit ControlOperator(HWND control) : m_control(control) {}
    virtual ~ControlOperator() = default;
    ControlOperator(const ControlOperator&) = delete;
    ControlOperator& operator=(const ControlOperator&) = delete;

    virtual std::string kindName() const = 0;
    // An operator line's action on the control; by default the control takes none.
    virtual mfc::OperatorResult operate(std::string_view verb, std::string_view args);
    // What @dump shows after "control ID KIND TEXT ENABLED": one line a piece of state.
    virtual std::string dumpState() const { return {}; }

protected:
    HWND control() const { return m_control; }

private:
    HWND m_control;
};

// What a list-view control offers its operator: few calls, so that the list's rows can be stored
// differently behind them.
class OperatedList
{
public:
    struct ColumnState
    {
        std::string_view heading;
        int width = 0;
        int headerFormat = 0;
        int image = -1;
    };
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual ColumnState column(int index) const = 0;
    virtual std::string_view cell(int row, int column) const = 0;
    virtual int selectedRow() const = 0;
    // Shows the rows added since the last paint.
    virtual void publish() = 0;
    // Selects the row; -1 clears the selection.
    virtual void selectRow(int row) = 0;
    // A right click on the selected row, or in the middle of the rows when none is selected.
    virtual void rightClickSelection() = 0;
    // A click on the column's heading, with the cursor in the middle of it.
    virtual void clickHeading(int column) = 0;

protected:
    ~OperatedList() = default;
};

// The control's operator; a window made as no kind of control gets one that takes no lines.
ControlOperator& operatorOf(HWND control);

std::unique_ptr<ControlOperator> makeButtonOperator(HWND button);
std::unique_ptr<ControlOperator> makeOwnerDrawOperator(HWND button);
std::unique_ptr<ControlOperator> makeStaticOperator(HWND label);
std::unique_ptr<ControlOperator> makeEditOperator(HWND edit);
std::unique_ptr<ControlOperator> makeComboOperator(HWND combo);
std::unique_ptr<ControlOperator> makeListOperator(HWND list, OperatedList& rows);

} // namespace mfc::detail
