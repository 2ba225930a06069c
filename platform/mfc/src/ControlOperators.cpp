// What operator lines do to each kind of control: through the control's widget and the messages
// a person's input sends, so that a scripted click is a click.
#include "ControlOperator.h"
#include "Window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <charconv>
#include <cstdio>

namespace mfc::detail {

// Carries out a scripted verb on a control and reports the control's state as text. Each kind
// handles the verbs it knows and hands the rest to this base method, whose failure names the
// control's id, its kind and the verb; an empty result means the line was carried out. The route
// differs by kind: a button's widget is clicked, a static gets mouse messages, an edit or
// drop-down list is changed and its parent then notified, and a list is driven through
// OperatedList. operatorOf is the way in and gives a window without an operator a plain one.
mfc::OperatorResult ControlOperator::operate(std::string_view verb, std::string_view)
{
    return failure("control " + std::to_string(m_control->id()) + " (" + kindName() +
                   ") does not take @" + std::string(verb));
}

namespace {

// Overrides nothing but the kind, so a verb sent here ends in the base class's failure, such as
// "control 5 (window) does not take @click".
class PlainOperator : public ControlOperator
{
public:
    using ControlOperator::ControlOperator;
    std::string kindName() const override { return "window"; }
};

// The window's style bit decides, not the enabled state of the Qt widget.
bool disabled(HWND control)
{
    return (control->style() & WS_DISABLED) != 0;
}

// Push buttons, check boxes and group boxes.
class ButtonOperator : public ControlOperator
{
public:
    using ControlOperator::ControlOperator;
    std::string kindName() const override
    {
        // The button type is a number in the low style bits, not a set of flags, so it is masked
        // out and compared whole.
        switch (control()->style() & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return "defbutton";
        case BS_GROUPBOX:
            return "groupbox";
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return "checkbox";
        default:
            return "button";
        }
    }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        // A group box shares the button class but cannot be pressed, so @click on it ends in the
        // base failure too.
        if (verb != "click" || (control()->style() & BS_TYPEMASK) == BS_GROUPBOX)
            return ControlOperator::operate(verb, args);
        if (disabled(control()))
            return failure("button " + std::to_string(control()->id()) + " is disabled");
        // click() toggles a check box and emits clicked, which makeButtonWidget has connected to
        // notifyParent. Calling notifyParent here as well would give the parent BN_CLICKED twice.
        if (auto* b = qobject_cast<QAbstractButton*>(control()->widget()))
            b->click();
        return {};
    }
    std::string dumpState() const override
    {
        // A push button or group box is no QCheckBox and has no state to show. The leading space
        // separates the word from the line it continues.
        if (auto* c = qobject_cast<QCheckBox*>(control()->widget()))
            return c->isChecked() ? " checked" : " unchecked";
        return {};
    }
};

// An owner-drawn button has no button widget to press: the click goes to its parent directly.
class OwnerDrawOperator : public ControlOperator
{
public:
    using ControlOperator::ControlOperator;
    std::string kindName() const override { return "ownerdraw"; }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "click")
            return ControlOperator::operate(verb, args);
        if (disabled(control()))
            return failure("button " + std::to_string(control()->id()) + " is disabled");
        // The same notification that OwnerDrawWidget sends when a left press is released over it.
        notifyParent(control(), BN_CLICKED);
        return {};
    }
};

class StaticOperator : public ControlOperator
{
public:
    using ControlOperator::ControlOperator;
    std::string kindName() const override
    {
        // The left, centred and right-aligned text kinds all fall to the default and are called
        // "static".
        switch (control()->style() & SS_TYPEMASK) {
        case SS_BLACKRECT:
            return "blackrect";
        case SS_BLACKFRAME:
            return "blackframe";
        case SS_GRAYRECT:
            return "grayrect";
        case SS_GRAYFRAME:
            return "grayframe";
        case SS_WHITERECT:
            return "whiterect";
        case SS_WHITEFRAME:
            return "whiteframe";
        case SS_ICON:
            return "icon";
        default:
            return "static";
        }
    }
    // A click on the static: it receives it only where its hit test says client area.
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "click")
            return ControlOperator::operate(verb, args);
        // Two coordinate systems are in use: the hit test takes the screen point g, the button
        // messages take the centre relative to the label. A label of 80 by 20 is clicked at (40,
        // 10).
        HWND label = control();
        QWidget* w = label->widget();
        QPoint centre = w ? QPoint(w->width() / 2, w->height() / 2) : QPoint();
        POINT g = widgetToScreen(w, centre);
        // The cursor moves before any message goes out, so that a handler that asks for its
        // position finds it on the label.
        SetCursorPos(g.x, g.y);
        // StaticWindow answers HTCLIENT when the style has SS_NOTIFY and HTTRANSPARENT otherwise,
        // so a plain label is reported as not clickable.
        if (SendMessageA(label, WM_NCHITTEST, 0, MAKELPARAM(g.x, g.y)) != HTCLIENT)
            return failure("static " + std::to_string(label->id()) + " does not take clicks");
        // As with real input, the cursor question comes before the press. Its lParam holds the
        // hit-test result in the low word and the mouse message in the high word.
        SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label),
                     MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x(), centre.y()));
        // wParam tells which buttons are still held: the left one during the press, none after the
        // release.
        SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(centre.x(), centre.y()));
        return {};
    }
};

class EditOperator : public ControlOperator
{
public:
    using ControlOperator::ControlOperator;
    std::string kindName() const override { return "edit"; }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "type")
            return ControlOperator::operate(verb, args);
        if (disabled(control()))
            return failure("edit " + std::to_string(control()->id()) + " is disabled");
        // The new text replaces the old one whole. EditWindow::setText raises no notification, so
        // EN_CHANGE has to be sent separately, after the text is in place for the parent to read.
        control()->setText(std::string(args));
        notifyParent(control(), EN_CHANGE);
        return {};
    }
};

class ComboOperator : public ControlOperator
{
public:
    using ControlOperator::ControlOperator;
    std::string kindName() const override { return "combo"; }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "select")
            return ControlOperator::operate(verb, args);
        QComboBox* c = combo();
        if (disabled(control()))
            return failure("drop-down list " + std::to_string(control()->id()) + " is disabled");
        // The length is passed along because a string_view need not end in a zero. The entry's
        // whole text must match, not just its beginning.
        int i = c ? c->findText(QString::fromUtf8(args.data(), static_cast<qsizetype>(args.size())),
                                Qt::MatchExactly)
                  : -1;
        // A missing combo widget gives -1 as well, so past this test c is not null.
        if (i < 0)
            return failure("drop-down list " + std::to_string(control()->id()) + " has no entry " +
                           quoted(args));
        {
            // The selection changes silently, and the parent then hears of it once through
            // CBN_SELCHANGE. createControl listens to activated, which setCurrentIndex does not
            // emit, so without the explicit call the parent would learn nothing.
            QSignalBlocker block(c);
            c->setCurrentIndex(i);
        }
        notifyParent(control(), CBN_SELCHANGE);
        return {};
    }
    std::string dumpState() const override
    {
        QComboBox* c = combo();
        std::string out = " selection=" + std::to_string(c ? c->currentIndex() : -1);
        // Without a combo widget the selection shows as -1 and the loop adds no entries.
        for (int i = 0; c && i < c->count(); ++i)
            out += "\n    entry " + std::to_string(i) + " " + quoted(c->itemText(i).toStdString());
        return out;
    }

private:
    QComboBox* combo() const { return qobject_cast<QComboBox*>(control()->widget()); }
};

// A whole number that is all of text, or -1.
int wholeNumber(std::string_view text)
{
    // "12" gives 12. "12x" stops before the end of the text, "-3" is negative, and an empty or too
    // large number sets ec, so these all give -1.
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

class ListOperator : public ControlOperator
{
public:
    ListOperator(HWND list, OperatedList& rows) : ControlOperator(list), m_list(rows) {}
    std::string kindName() const override { return "list"; }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        // A disabled list refuses before the verb is looked at, so even an unknown verb is
        // answered with "is disabled".
        if (disabled(control()))
            return failure("list " + std::to_string(control()->id()) + " is disabled");
        // Rows still waiting for a paint are shown first, so that the verb acts on an up-to-date
        // list.
        m_list.publish();
        if (verb == "row")
            return selectRow(args);
        if (verb == "rclick") {
            m_list.rightClickSelection();
            return {};
        }
        if (verb == "header") {
            const int column = wholeNumber(args);
            // One test covers text that is no number, which arrives as -1, and a number too high:
            // with three columns, 0 to 2 pass.
            if (column < 0 || column >= m_list.columnCount())
                return failure("the list has no column " + quoted(args));
            m_list.clickHeading(column);
            return {};
        }
        return ControlOperator::operate(verb, args);
    }
    std::string dumpState() const override
    {
        std::string out = " rows=" + std::to_string(m_list.rowCount()) +
                          " selected=" + std::to_string(m_list.selectedRow());
        const int columns = m_list.columnCount();
        for (int c = 0; c < columns; ++c) {
            const OperatedList::ColumnState column = m_list.column(c);
            // A 32-bit value takes at most ten characters with its 0x, so sixteen leave room for
            // the terminator.
            char format[16];
            std::snprintf(format, sizeof format, "0x%04X",
                          static_cast<unsigned>(column.headerFormat));
            out += "\n    column " + std::to_string(c) + " " + quoted(column.heading) +
                   " width=" + std::to_string(column.width) + " format=" + format +
                   " image=" + std::to_string(column.image);
        }
        const int rows = m_list.rowCount();
        for (int r = 0; r < rows; ++r) {
            out += "\n    row " + std::to_string(r);
            for (int c = 0; c < columns; ++c)
                out += " " + quoted(m_list.cell(r, c));
        }
        return out;
    }

private:
    mfc::OperatorResult selectRow(std::string_view args)
    {
        // Clearing has its own word because wholeNumber uses -1 for failure: "@row -1" is refused,
        // "@row none" clears the selection.
        if (args == "none") {
            m_list.selectRow(-1);
            return {};
        }
        const int row = wholeNumber(args);
        if (row < 0)
            return failure("@row needs a row number or none, not " + quoted(args));
        if (row >= m_list.rowCount())
            return failure("the list has " + std::to_string(m_list.rowCount()) +
                           " rows; there is no row " + std::to_string(row));
        m_list.selectRow(row);
        return {};
    }

    // Held by reference, so the rows must outlive this operator.
    OperatedList& m_list;
};

} // namespace

ControlOperator& operatorOf(HWND control)
{
    // The plain operator is made on first use and handed to the control, so later calls return the
    // same one. The control must not be null.
    if (!control->controlOperator())
        control->setControlOperator(std::make_unique<PlainOperator>(control));
    return *control->controlOperator();
}

// These factories are the only way to the classes above, which stay private to this file; the
// caller owns the result.
std::unique_ptr<ControlOperator> makeButtonOperator(HWND button)
{
    return std::make_unique<ButtonOperator>(button);
}
std::unique_ptr<ControlOperator> makeOwnerDrawOperator(HWND button)
{
    return std::make_unique<OwnerDrawOperator>(button);
}
std::unique_ptr<ControlOperator> makeStaticOperator(HWND label)
{
    return std::make_unique<StaticOperator>(label);
}
std::unique_ptr<ControlOperator> makeEditOperator(HWND edit)
{
    return std::make_unique<EditOperator>(edit);
}
std::unique_ptr<ControlOperator> makeComboOperator(HWND combo)
{
    return std::make_unique<ComboOperator>(combo);
}
std::unique_ptr<ControlOperator> makeListOperator(HWND list, OperatedList& rows)
{
    return std::make_unique<ListOperator>(list, rows);
}

} // namespace mfc::detail
