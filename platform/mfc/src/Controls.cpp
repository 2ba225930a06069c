// The standard controls as windows on Qt widgets (buttons, owner-drawn buttons, group boxes,
// statics, edits, drop-down lists) and their framework classes.
#include "ControlOperator.h"
#include "Gdi.h"
#include "Window.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace mfc::detail;

namespace {

// Builds a dialog's standard controls, each a window object paired with a Qt widget. createControl
// makes the pair, attaches an operator, places the widget, registers the window and last sets its
// font and text. Input on the widgets travels to the window or its parent as Windows messages and
// notifications, while changes made by the program stay silent. The CButton and CComboBox methods
// at the end work the other way, turning calls into messages that the window classes answer.
// repaint refreshes a window and its children, asking the parents again for colours and
// owner-drawn pictures.
QString toQ(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Push buttons, check boxes and group boxes.
class ButtonWindow : public HWND__
{
public:
    using HWND__::HWND__;
    void setText(const std::string& text) override
    {
        // The base class keeps the text in every case. An owner-drawn button's widget is neither
        // of the two Qt types, so there its owner has to draw the text.
        HWND__::setText(text);
        if (auto* b = qobject_cast<QAbstractButton*>(widget()))
            b->setText(toQ(text));
        else if (auto* g = qobject_cast<QGroupBox*>(widget()))
            g->setTitle(toQ(text));
    }
};

// A group box as the classic control draws it: an etched frame whose top line runs through the
// middle of the caption, which stands near the line's left end on the dialog's background.
class GroupBoxWidget : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // The top line starts half a text height down: with 16-pixel text it runs at y = 8,
        // through the middle of the caption.
        const QRect frame = rect().adjusted(0, metrics.height() / 2, 0, 0);
        painter.setPen(palette().color(QPalette::Dark));
        // Two outlines one pixel apart make the etched look. drawRect reaches one pixel past the
        // rectangle's width, so in a box 100 pixels wide the dark one covers columns 0 to 98 and
        // the light one 1 to 99.
        painter.drawRect(frame.adjusted(0, 0, -2, -2));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
        // Without a caption the top line stays unbroken.
        if (title().isEmpty())
            return;
        // With an average character of 6 pixels the gap is 3: a title 40 pixels wide gets a patch
        // of 46 that starts at x = 6.
        const int gap = metrics.averageCharWidth() / 2;
        const QRect caption(metrics.averageCharWidth(), 0,
                            metrics.horizontalAdvance(title()) + 2 * gap, metrics.height());
        // Filling with the background colour breaks the line behind the caption, so it must come
        // after the frame and before the text.
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
    }
};

// The surface of an owner-drawn button: kept between paints, drawn by the owner's DrawItem.
class OwnerDrawWidget : public QWidget
{
public:
    explicit OwnerDrawWidget(QWidget* parent) : QWidget(parent) {}
    // Set by makeButtonWidget right after construction; the drawing messages and the click go
    // through it.
    HWND m_hWnd = nullptr;
    QImage m_surface;
    // True from a left press until the next release; it makes the button draw as selected and lets
    // the release count as a click.
    bool m_pressed = false;

    void paintSurface();

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Each paint event has the owner draw again, and the finished image is then copied to the
        // screen.
        paintSurface();
        QPainter p(this);
        p.drawImage(0, 0, m_surface);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_pressed = true;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The press must have begun on this widget and the pointer must still be over it: dragging
        // off before letting go cancels the click.
        if (e->button() == Qt::LeftButton && m_pressed && rect().contains(e->position().toPoint()))
            notifyParent(m_hWnd, BN_CLICKED);
        m_pressed = false;
    }
};

void OwnerDrawWidget::paintSurface()
{
    // Without a live window there is nobody to ask for the drawing, and the surface stays as it
    // is.
    if (!mfc::detail::isWindow(m_hWnd))
        return;
    if (m_surface.size() != size()) {
        // After a resize the old picture is copied to the top left of the new surface, so that an
        // owner that repaints only a part finds the rest still there.
        QImage old = m_surface;
        // A QImage without width or height is null and cannot be painted on, so each side is at
        // least one pixel: 30 by 0 becomes 30 by 1.
        m_surface = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_surface.fill(palette().color(QPalette::Button));
        if (!old.isNull()) {
            QPainter p(&m_surface);
            p.drawImage(0, 0, old);
        }
    }
    HDC dc = surfaceDC(&m_surface);
    // The background message goes out before WM_DRAWITEM, so the item is drawn over whatever the
    // handler fills in.
    if (!SendMessageA(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) {
        // not erased: the surface keeps what was painted before
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(m_hWnd->id());
    dis.itemAction = ODA_DRAWENTIRE;
    // This sets the starting value and the tests below add bits to it: a focused button held down
    // ends with ODS_FOCUS and ODS_SELECTED together.
    dis.itemState = (m_hWnd->style() & WS_DISABLED) ? ODS_DISABLED : 0;
    if (hasFocus())
        dis.itemState |= ODS_FOCUS;
    if (m_pressed)
        dis.itemState |= ODS_SELECTED;
    dis.hwndItem = m_hWnd;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, width(), height()};
    // The parent receives the request, not the button. dis lives on this stack frame, so the
    // message has to be sent, not posted, and a handler must not keep the pointer.
    if (mfc::detail::isWindow(m_hWnd->parent()))
        SendMessageA(m_hWnd->parent(), WM_DRAWITEM, static_cast<WPARAM>(m_hWnd->id()),
                     reinterpret_cast<LPARAM>(&dis));
    // The context draws into m_surface, so it is released before the image is handed on.
    DeleteDC(dc);
    // Leaves the picture just drawn on the widget as a property, where it can be read without
    // knowing this class.
    setProperty("mfc.surface", QVariant::fromValue(m_surface));
}

// Statics: text (a label) or one of the black, grey and white rectangles and frames.
class StaticWidget : public QLabel
{
public:
    explicit StaticWidget(QWidget* parent) : QLabel(parent) {}
    HWND m_hWnd = nullptr;
    // The type bits of the window's style, put here by createControl; they decide how paintEvent
    // draws.
    DWORD m_kind = SS_LEFT;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The comparisons rely on the numeric order of the SS_ constants: the text kinds up to
        // SS_RIGHT, then the icon, the filled rectangles up to SS_WHITERECT, and after them the
        // frames.
        if (m_kind <= SS_RIGHT || m_kind == SS_ICON) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter p(this);
        QColor c = (m_kind == SS_BLACKRECT || m_kind == SS_BLACKFRAME) ? QColor(0, 0, 0)
                   : (m_kind == SS_GRAYRECT || m_kind == SS_GRAYFRAME) ? QColor(128, 128, 128)
                                                                       : QColor(255, 255, 255);
        if (m_kind <= SS_WHITERECT) {
            p.fillRect(rect(), c);
        } else {
            p.setPen(c);
            // drawRect reaches one pixel past the width, so the rectangle is shrunk by one;
            // otherwise the right and bottom edges would fall outside the widget.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!mfc::detail::isWindow(m_hWnd) || e->button() != Qt::LeftButton)
            return;
        QPoint g = e->globalPosition().toPoint();
        // The hit test takes screen coordinates, the press below takes the widget's own. A static
        // without SS_NOTIFY answers HTTRANSPARENT, and the press ends here.
        if (SendMessageA(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(g.x(), g.y())) != HTCLIENT)
            return;
        QPoint l = e->position().toPoint();
        SendMessageA(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(l.x(), l.y()));
    }
    void enterEvent(QEnterEvent*) override
    {
        if (!mfc::detail::isWindow(m_hWnd))
            return;
        // A non-zero answer means that a handler has chosen the cursor. Qt shows the cursor a
        // widget holds, so the chosen one is copied to it. The question is asked when the pointer
        // enters, not on each move.
        if (SendMessageA(m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE))) {
            if (HCURSOR c = GetCursor())
                setCursor(c->cursor());
        }
    }
};

class StaticWindow : public HWND__
{
public:
    using HWND__::HWND__;
    void setText(const std::string& text) override
    {
        HWND__::setText(text);
        // Only the text kinds show text. The window keeps the string as it was given; with
        // SS_NOPREFIX the label shows it unchanged too, ampersands included.
        if (auto* l = qobject_cast<QLabel*>(widget()); l && (style() & SS_TYPEMASK) <= SS_RIGHT)
            l->setText(toQ((style() & SS_NOPREFIX) ? text : withoutMnemonic(text)));
    }
    LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Decides whether a static takes the mouse at all; StaticWidget and the static's operator
        // both ask this before they send a click.
        if (message == WM_NCHITTEST)
            return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        return HWND__::classProc(message, wParam, lParam);
    }
    // Asks the parent for colours (WM_CTLCOLORSTATIC) and shows the font and text colour chosen.
    void refreshColours()
    {
        auto* l = qobject_cast<QLabel*>(widget());
        if (!l || (style() & SS_TYPEMASK) > SS_RIGHT || !isWindow(parent()))
            return;
        // One pixel is enough: the context serves to carry a font and a text colour, and nothing
        // drawn on it is shown.
        QImage scratch(1, 1, QImage::Format_RGB32);
        HDC dc = surfaceDC(&scratch);
        // The defaults go in before the parent is asked, so a parent that changes nothing leaves
        // the window's own font and the button text colour.
        SelectObject(dc, font() ? static_cast<HGDIOBJ>(font()) : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SendMessageA(parent(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(this));
        // The handler's choices are read back from the context. The brush it returns is not used,
        // so the label's background does not change.
        l->setFont(qfontFor(dc->font));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, toQColor(dc->textColor));
        l->setPalette(pal);
        DeleteDC(dc);
    }
};

class EditWindow : public HWND__
{
public:
    using HWND__::HWND__;
    std::string text() const override
    {
        // Typed text reaches the QLineEdit without passing through setText, so the widget holds
        // the current text and the base class's copy serves only when there is no such widget.
        auto* e = qobject_cast<QLineEdit*>(widget());
        return e ? e->text().toStdString() : HWND__::text();
    }
    void setText(const std::string& text) override
    {
        HWND__::setText(text);
        if (auto* e = qobject_cast<QLineEdit*>(widget())) {
            // Text set by the program raises no signals; a caller that wants the parent to know
            // sends EN_CHANGE itself, as the edit's operator does.
            QSignalBlocker block(e);
            e->setText(toQ(text));
        }
    }
};

// The order of a sorted list: the user's locale's, ignoring case (Äcker beside Acker).
QCollator sortOrder()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

class ComboWindow : public HWND__
{
public:
    using HWND__::HWND__;
    QComboBox* combo() const { return qobject_cast<QComboBox*>(widget()); }
    std::string text() const override
    {
        // The text is that of the selected entry, and empty when none is selected.
        QComboBox* c = combo();
        return c && c->currentIndex() >= 0 ? c->currentText().toStdString() : std::string();
    }
    int insertAt(int index, const char* text)
    {
        QComboBox* c = combo();
        if (!c || !text)
            return CB_ERR;
        if (style() & CBS_SORT) {
            // After the entries that sort before it or equal to it.
            const QString t = QString::fromUtf8(text);
            // Entries before low sort before the text or equal to it, entries from high on sort
            // after it. Inserting "Cherry" into apple, cherry, cherry, pear: middle 2 is equal, so
            // low becomes 3; middle 3 sorts after, so high becomes 3 and the entry goes in at 3.
            // This needs a list already in this order.
            int low = 0;
            int high = c->count();
            while (low < high) {
                const int middle = low + (high - low) / 2;
                if (m_sortOrder.compare(t, c->itemText(middle)) >= 0)
                    low = middle + 1;
                else
                    high = middle;
            }
            index = low;
        } else if (index < 0 || index > c->count()) {
            // CB_ADDSTRING passes -1 to land here; an index past the end appends as well.
            index = c->count();
        }
        // Qt selects the first entry put into an empty list by itself. The signals are held back
        // while the line after the insertion undoes that.
        QSignalBlocker block(c);
        int current = c->currentIndex();
        c->insertItem(index, QString::fromUtf8(text));
        // The selection stays on the same entry, not the same number. With entry 2 selected,
        // inserting at 1 makes it 3 and inserting at 3 leaves it 2; no selection stays -1.
        c->setCurrentIndex(current >= index && current >= 0 ? current + 1 : current);
        return index;
    }
    int find(int startAfter, const char* text, bool exact) const
    {
        QComboBox* c = combo();
        if (!c || !text || c->count() == 0)
            return CB_ERR;
        QString t = QString::fromUtf8(text);
        int n = c->count();
        // The search begins after startAfter and wraps, so that entry is tried last: with five
        // entries and startAfter 3 the order is 4, 0, 1, 2, 3. A start of -1, or one out of range,
        // begins at 0. The count is not zero here, which the remainder below needs.
        int start = (startAfter < -1 || startAfter >= n) ? 0 : startAfter + 1;
        for (int k = 0; k < n; ++k) {
            int i = (start + k) % n;
            QString item = c->itemText(i);
            // Exact means the whole text and otherwise its beginning is enough; case is ignored
            // either way.
            bool match = exact ? item.compare(t, Qt::CaseInsensitive) == 0
                               : item.startsWith(t, Qt::CaseInsensitive);
            if (match)
                return i;
        }
        return CB_ERR;
    }
    LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QComboBox* c = combo();
        // Converted for every message but read only by those whose lParam is a string.
        auto text = reinterpret_cast<const char*>(lParam);
        switch (message) {
        case CB_ADDSTRING:
            return insertAt(-1, text);
        case CB_INSERTSTRING:
            return insertAt(static_cast<int>(wParam), text);
        case CB_DELETESTRING:
            if (!c || static_cast<int>(wParam) >= c->count())
                return CB_ERR;
            c->removeItem(static_cast<int>(wParam));
            return c->count();
        case CB_RESETCONTENT:
            if (c)
                c->clear();
            return 0;
        case CB_GETCOUNT:
            return c ? c->count() : 0;
        case CB_GETCURSEL:
            return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
        case CB_SETCURSEL: {
            int i = static_cast<int>(wParam);
            if (!c)
                return CB_ERR;
            QSignalBlocker block(c);
            // An index outside the list, -1 included, clears the selection and returns CB_ERR, so
            // that result also follows a deliberate clearing.
            if (i < 0 || i >= c->count()) {
                c->setCurrentIndex(-1);
                return CB_ERR;
            }
            c->setCurrentIndex(i);
            return i;
        }
        case CB_GETLBTEXTLEN:
            if (!c || static_cast<int>(wParam) >= c->count())
                return CB_ERR;
            // Counted in UTF-8 bytes without the terminator, to match what CB_GETLBTEXT writes:
            // "Äcker" has five letters but gives 6.
            return c->itemText(static_cast<int>(wParam)).toUtf8().size();
        case CB_GETLBTEXT: {
            if (!c || static_cast<int>(wParam) >= c->count() || !lParam)
                return CB_ERR;
            QByteArray t = c->itemText(static_cast<int>(wParam)).toUtf8();
            // The buffer's size is not known here: the caller must provide the length from
            // CB_GETLBTEXTLEN plus one byte for the zero.
            std::copy(t.begin(), t.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[t.size()] = '\0';
            return t.size();
        }
        case CB_FINDSTRING:
            return find(static_cast<int>(wParam), text, false);
        case CB_FINDSTRINGEXACT:
            return find(static_cast<int>(wParam), text, true);
        case CB_SELECTSTRING: {
            int i = find(static_cast<int>(wParam), text, false);
            // When nothing matches, the selection stays as it was.
            if (i != CB_ERR && c) {
                QSignalBlocker block(c);
                c->setCurrentIndex(i);
            }
            return i;
        }
        default:
            return HWND__::classProc(message, wParam, lParam);
        }
    }

private:
    // Kept with the list so that a sorted insertion, which compares several times, need not build
    // one.
    QCollator m_sortOrder = sortOrder();
};

QWidget* makeButtonWidget(HWND__* window, QWidget* parent, DWORD style, const char* text)
{
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX: {
        auto* g = new GroupBoxWidget(QString::fromUtf8(text), parent);
        // The controls inside the frame are children of the dialog, not of the box, so the box
        // must let the mouse through for them to be clicked.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case BS_OWNERDRAW: {
        auto* w = new OwnerDrawWidget(parent);
        w->m_hWnd = window;
        // Provisional: createControl sets the focus policy again from WS_TABSTOP.
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: {
        auto* c = new QCheckBox(QString::fromUtf8(text), parent);
        // clicked follows a user's press or click(), not a state set by the program. With the
        // widget as context, the connection ends when the widget does.
        QObject::connect(c, &QCheckBox::clicked, c, [window] { notifyParent(window, BN_CLICKED); });
        return c;
    }
    default: {
        auto* b = new QPushButton(QString::fromUtf8(text), parent);
        // Inside a dialog Qt would otherwise let a button become the default one when it gets the
        // focus; here only BS_DEFPUSHBUTTON makes a default button.
        b->setAutoDefault(false);
        b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(b, &QPushButton::clicked, b,
                         [window] { notifyParent(window, BN_CLICKED); });
        return b;
    }
    }
}

} // namespace

namespace mfc::detail {

// A text static one line high keeps its text on that line, as the original platform's narrower
// dialog font did in the same dialog units: no wrap onto a hidden second line, and a left-aligned
// text slightly wider than its box runs on to the right instead of being cut.
static void fitSingleLineLabel(StaticWidget* label, const char* text)
{
    QFontMetrics metrics(label->font());
    // A box with room for two lines keeps its wrapping: with a line spacing of 16, a height of 31
    // counts as one line and 32 does not.
    if (label->height() >= 2 * metrics.lineSpacing())
        return;
    label->setWordWrap(false);
    int needed = metrics.horizontalAdvance(QString::fromUtf8(text));
    // A text that needs 120 pixels in a box of 100 widens the box to 120. Centred and
    // right-aligned labels keep their width, since growing to the right would shift their text.
    if (label->m_kind == SS_LEFT && needed > label->width())
        label->resize(needed, label->height());
}

HWND createControl(HWND dialog, const mfc::DialogControl& c, const DialogUnits& units)
{
    // A list view is built entirely by createListView; none of the steps below apply to it.
    if (c.cls == mfc::ControlClass::ListView)
        return createListView(dialog, c, units);
    QWidget* parent = dialog->widget();
    DWORD style = c.style | WS_CHILD | (c.hidden ? 0 : WS_VISIBLE);
    // The operator, the widget and the signal handlers below keep plain pointers to this window.
    // They stay valid when ownership is passed on, because moving the unique_ptr does not move the
    // object.
    std::unique_ptr<HWND__> window;
    QWidget* w = nullptr;
    const char* text = c.text ? c.text : "";
    switch (c.cls) {
    case mfc::ControlClass::Button: {
        window = std::make_unique<ButtonWindow>(nullptr, dialog, c.id, style, c.exStyle);
        window->setControlOperator((style & BS_TYPEMASK) == BS_OWNERDRAW
                                       ? makeOwnerDrawOperator(window.get())
                                       : makeButtonOperator(window.get()));
        w = makeButtonWidget(window.get(), parent, style, text);
        break;
    }
    case mfc::ControlClass::Static: {
        window = std::make_unique<StaticWindow>(nullptr, dialog, c.id, style, c.exStyle);
        window->setControlOperator(makeStaticOperator(window.get()));
        auto* l = new StaticWidget(parent);
        l->m_hWnd = window.get();
        l->m_kind = style & SS_TYPEMASK;
        l->setAlignment(((style & SS_TYPEMASK) == SS_CENTER  ? Qt::AlignHCenter
                         : (style & SS_TYPEMASK) == SS_RIGHT ? Qt::AlignRight
                                                             : Qt::AlignLeft) |
                        Qt::AlignTop);
        // Wrapping is the starting point; fitSingleLineLabel turns it off for a text label one
        // line high.
        l->setWordWrap(true);
        w = l;
        break;
    }
    case mfc::ControlClass::Edit: {
        window = std::make_unique<EditWindow>(nullptr, dialog, c.id, style, c.exStyle);
        window->setControlOperator(makeEditOperator(window.get()));
        auto* e = new QLineEdit(parent);
        HWND h = window.get();
        // textEdited reports typing only, so setText from the program does not come back as
        // EN_CHANGE.
        QObject::connect(e, &QLineEdit::textEdited, e, [h] { notifyParent(h, EN_CHANGE); });
        w = e;
        break;
    }
    case mfc::ControlClass::ComboBox: {
        window = std::make_unique<ComboWindow>(nullptr, dialog, c.id, style, c.exStyle);
        window->setControlOperator(makeComboOperator(window.get()));
        auto* box = new QComboBox(parent);
        // The low two bits hold the drop-down type: 1 and 2 have a text field to type in, while 3,
        // CBS_DROPDOWNLIST, and 0 do not.
        box->setEditable((style & 3) != CBS_DROPDOWNLIST && (style & 3) != 0);
        HWND h = window.get();
        // activated reports a choice made by the user, not setCurrentIndex, so a selection made by
        // the program sends no CBN_SELCHANGE.
        QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box,
                         [h] { notifyParent(h, CBN_SELCHANGE); });
        w = box;
        break;
    }
    // Not reached, since list views returned above; the case keeps the switch complete.
    case mfc::ControlClass::ListView:
        break;
    }
    window->adoptWidget(w);
    QRect r = units.toPixels(c.x, c.y, c.cx, c.cy);
    // A combo box's height in a dialog template includes its opened list, so the closed box takes
    // the height Qt suggests instead.
    if (c.cls == mfc::ControlClass::ComboBox)
        r.setHeight(w->sizeHint().height());
    w->setGeometry(r);
    w->setFont(parent->font());
    // Measures the label, so it must come after the geometry and the font are set.
    if (auto* label = dynamic_cast<StaticWidget*>(w); label && label->m_kind <= SS_RIGHT)
        fitSingleLineLabel(label, text);
    w->setEnabled(!(style & WS_DISABLED));
    w->setVisible(!c.hidden);
    // WS_TABSTOP allows focus by Tab and by mouse. Without it an edit can still be clicked into,
    // and other controls take no focus.
    w->setFocusPolicy((style & WS_TABSTOP)
                          ? Qt::StrongFocus
                          : (c.cls == mfc::ControlClass::Edit ? Qt::ClickFocus : Qt::NoFocus));
    // The unique_ptr is empty after this, so the remaining steps use the returned handle.
    HWND h = registerWindow(std::move(window));
    h->setFontHandle(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    // Set last, once the widget is adopted, so that the override reaches it; labels and edits have
    // had no text until now.
    h->setText(text);
    return h;
}

void repaint(HWND hWnd)
{
    if (!isWindow(hWnd) || !hWnd->widget())
        return;
    // Colours are asked for again on each repaint, because the parent's answer may depend on state
    // that has changed since.
    if (auto* s = dynamic_cast<StaticWindow*>(hWnd))
        s->refreshColours();
    if (auto* o = dynamic_cast<OwnerDrawWidget*>(hWnd->widget()))
        o->paintSurface();
    // Switching redraw off holds back only the update on screen; colours and the owner-drawn
    // surface have been refreshed by now, and the children are still visited.
    if (hWnd->redraws())
        hWnd->widget()->update();
    for (HWND child : hWnd->children())
        repaint(child);
}

} // namespace mfc::detail

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CButton::~CButton() = default;
UINT CButton::GetButtonStyle() const
{
    // The result is one number to compare with ==. Testing bits would mislead: BS_AUTOCHECKBOX is
    // 3, which contains the bits of BS_DEFPUSHBUTTON, 1, and BS_CHECKBOX, 2.
    return GetStyle() & BS_TYPEMASK;
}
// Draws nothing; a derived class overrides it to paint an owner-drawn button.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // WM_DRAWITEM goes to the parent, and here it comes back to the button, which thus draws
    // itself. TRUE marks it as handled; result may be null when the caller wants no value.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

CStatic::~CStatic() = default;

CEdit::~CEdit() = default;

CComboBox::~CComboBox() = default;

int CComboBox::AddString(LPCTSTR text)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::GetCount() const
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0));
}
int CComboBox::GetCurSel() const
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0));
}
int CComboBox::SetCurSel(int select)
{
    // A select of -1 survives the unsigned WPARAM, because ComboWindow casts it back to int.
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(select), 0));
}

int CComboBox::GetLBText(int index, LPTSTR text) const
{
    // text must have room for GetLBTextLen(index) bytes and a terminating zero.
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(text)));
}

void CComboBox::GetLBText(int index, CString& text) const
{
    // The length is asked for first to size the buffer: 6 bytes of text need 7 with the zero. An
    // index without an entry leaves text empty instead of unchanged.
    int n = GetLBTextLen(index);
    if (n == CB_ERR) {
        text.Empty();
        return;
    }
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    GetLBText(index, buffer.data());
    text = buffer.c_str();
}

int CComboBox::GetLBTextLen(int index) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}

int CComboBox::SelectString(int startAfter, LPCTSTR text)
{
    // Matches the beginning of an entry, ignoring case, from the entry after startAfter; -1
    // searches from the top. Returns the index selected, or CB_ERR.
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter),
                                        reinterpret_cast<LPARAM>(text)));
}
