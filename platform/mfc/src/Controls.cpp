// The standard controls as windows on Qt widgets (buttons, owner-drawn buttons, group boxes,
// statics, edits, drop-down lists) and their framework classes.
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

QString toQ(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Push buttons, check boxes and group boxes.
class ButtonWindow : public HWND__
{
public:
    using HWND__::HWND__;
    std::string kindName() const override
    {
        switch (m_style & BS_TYPEMASK) {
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
    void setText(const std::string& text) override
    {
        m_text = text;
        if (auto* b = qobject_cast<QAbstractButton*>(widget()))
            b->setText(toQ(text));
        else if (auto* g = qobject_cast<QGroupBox*>(widget()))
            g->setTitle(toQ(text));
    }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "click" || (m_style & BS_TYPEMASK) == BS_GROUPBOX)
            return HWND__::operate(verb, args);
        if (m_style & WS_DISABLED)
            return failure("button " + std::to_string(m_id) + " is disabled");
        if (auto* b = qobject_cast<QAbstractButton*>(widget()))
            b->click();
        return {};
    }
    std::string dumpState() const override
    {
        if (auto* c = qobject_cast<QCheckBox*>(widget()))
            return c->isChecked() ? " checked" : " unchecked";
        return {};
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
        const QRect frame = rect().adjusted(0, metrics.height() / 2, 0, 0);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame.adjusted(0, 0, -2, -2));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
        if (title().isEmpty())
            return;
        const int gap = metrics.averageCharWidth() / 2;
        const QRect caption(metrics.averageCharWidth(), 0,
                            metrics.horizontalAdvance(title()) + 2 * gap, metrics.height());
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
    HWND m_hWnd = nullptr;
    QImage m_surface;
    bool m_pressed = false;

    void paintSurface();

protected:
    void paintEvent(QPaintEvent*) override
    {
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
        if (e->button() == Qt::LeftButton && m_pressed && rect().contains(e->position().toPoint()))
            notifyParent(m_hWnd, BN_CLICKED);
        m_pressed = false;
    }
};

class OwnerDrawWindow : public ButtonWindow
{
public:
    using ButtonWindow::ButtonWindow;
    std::string kindName() const override { return "ownerdraw"; }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "click")
            return HWND__::operate(verb, args);
        if (m_style & WS_DISABLED)
            return failure("button " + std::to_string(m_id) + " is disabled");
        notifyParent(this, BN_CLICKED);
        return {};
    }
};

void OwnerDrawWidget::paintSurface()
{
    if (!mfc::detail::isWindow(m_hWnd))
        return;
    if (m_surface.size() != size()) {
        QImage old = m_surface;
        m_surface = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_surface.fill(palette().color(QPalette::Button));
        if (!old.isNull()) {
            QPainter p(&m_surface);
            p.drawImage(0, 0, old);
        }
    }
    HDC dc = surfaceDC(&m_surface);
    if (!SendMessageA(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) {
        // not erased: the surface keeps what was painted before
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(m_hWnd->m_id);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (m_hWnd->m_style & WS_DISABLED) ? ODS_DISABLED : 0;
    if (hasFocus())
        dis.itemState |= ODS_FOCUS;
    if (m_pressed)
        dis.itemState |= ODS_SELECTED;
    dis.hwndItem = m_hWnd;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, width(), height()};
    if (mfc::detail::isWindow(m_hWnd->m_parent))
        SendMessageA(m_hWnd->m_parent, WM_DRAWITEM, static_cast<WPARAM>(m_hWnd->m_id),
                     reinterpret_cast<LPARAM>(&dis));
    DeleteDC(dc);
    setProperty("mfc.surface", QVariant::fromValue(m_surface));
}

// Statics: text (a label) or one of the black, grey and white rectangles and frames.
class StaticWidget : public QLabel
{
public:
    explicit StaticWidget(QWidget* parent) : QLabel(parent) {}
    HWND m_hWnd = nullptr;
    DWORD m_kind = SS_LEFT;

protected:
    void paintEvent(QPaintEvent* e) override
    {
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
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!mfc::detail::isWindow(m_hWnd) || e->button() != Qt::LeftButton)
            return;
        QPoint g = e->globalPosition().toPoint();
        if (SendMessageA(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(g.x(), g.y())) != HTCLIENT)
            return;
        QPoint l = e->position().toPoint();
        SendMessageA(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(l.x(), l.y()));
    }
    void enterEvent(QEnterEvent*) override
    {
        if (!mfc::detail::isWindow(m_hWnd))
            return;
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
    std::string kindName() const override
    {
        switch (m_style & SS_TYPEMASK) {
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
    void setText(const std::string& text) override
    {
        m_text = text;
        if (auto* l = qobject_cast<QLabel*>(widget()); l && (m_style & SS_TYPEMASK) <= SS_RIGHT)
            l->setText(toQ((m_style & SS_NOPREFIX) ? text : withoutMnemonic(text)));
    }
    LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCHITTEST)
            return (m_style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        return HWND__::classProc(message, wParam, lParam);
    }
    // A click on the static: it receives it only where its hit test says client area.
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "click")
            return HWND__::operate(verb, args);
        QWidget* w = widget();
        QPoint centre = w ? QPoint(w->width() / 2, w->height() / 2) : QPoint();
        POINT g = widgetToScreen(w, centre);
        SetCursorPos(g.x, g.y);
        if (SendMessageA(this, WM_NCHITTEST, 0, MAKELPARAM(g.x, g.y)) != HTCLIENT)
            return failure("static " + std::to_string(m_id) + " does not take clicks");
        SendMessageA(this, WM_SETCURSOR, reinterpret_cast<WPARAM>(this),
                     MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        SendMessageA(this, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x(), centre.y()));
        SendMessageA(this, WM_LBUTTONUP, 0, MAKELPARAM(centre.x(), centre.y()));
        return {};
    }
    // Asks the parent for colours (WM_CTLCOLORSTATIC) and shows the font and text colour chosen.
    void refreshColours()
    {
        auto* l = qobject_cast<QLabel*>(widget());
        if (!l || (m_style & SS_TYPEMASK) > SS_RIGHT || !isWindow(m_parent))
            return;
        QImage scratch(1, 1, QImage::Format_RGB32);
        HDC dc = surfaceDC(&scratch);
        SelectObject(dc, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SendMessageA(m_parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(this));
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
    std::string kindName() const override { return "edit"; }
    std::string text() const override
    {
        auto* e = qobject_cast<QLineEdit*>(widget());
        return e ? e->text().toStdString() : m_text;
    }
    void setText(const std::string& text) override
    {
        m_text = text;
        if (auto* e = qobject_cast<QLineEdit*>(widget())) {
            QSignalBlocker block(e);
            e->setText(toQ(text));
        }
    }
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "type")
            return HWND__::operate(verb, args);
        if (m_style & WS_DISABLED)
            return failure("edit " + std::to_string(m_id) + " is disabled");
        setText(std::string(args));
        notifyParent(this, EN_CHANGE);
        return {};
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
    std::string kindName() const override { return "combo"; }
    QComboBox* combo() const { return qobject_cast<QComboBox*>(widget()); }
    std::string text() const override
    {
        QComboBox* c = combo();
        return c && c->currentIndex() >= 0 ? c->currentText().toStdString() : std::string();
    }
    int insertAt(int index, const char* text)
    {
        QComboBox* c = combo();
        if (!c || !text)
            return CB_ERR;
        if (m_style & CBS_SORT) {
            // After the entries that sort before it or equal to it.
            const QString t = QString::fromUtf8(text);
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
            index = c->count();
        }
        QSignalBlocker block(c);
        int current = c->currentIndex();
        c->insertItem(index, QString::fromUtf8(text));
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
        int start = (startAfter < -1 || startAfter >= n) ? 0 : startAfter + 1;
        for (int k = 0; k < n; ++k) {
            int i = (start + k) % n;
            QString item = c->itemText(i);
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
            return c->itemText(static_cast<int>(wParam)).toUtf8().size();
        case CB_GETLBTEXT: {
            if (!c || static_cast<int>(wParam) >= c->count() || !lParam)
                return CB_ERR;
            QByteArray t = c->itemText(static_cast<int>(wParam)).toUtf8();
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
    mfc::OperatorResult operate(std::string_view verb, std::string_view args) override
    {
        if (verb != "select")
            return HWND__::operate(verb, args);
        QComboBox* c = combo();
        if (m_style & WS_DISABLED)
            return failure("drop-down list " + std::to_string(m_id) + " is disabled");
        int i = c ? c->findText(toQ(args), Qt::MatchExactly) : -1;
        if (i < 0)
            return failure("drop-down list " + std::to_string(m_id) + " has no entry " +
                           quoted(args));
        {
            QSignalBlocker block(c);
            c->setCurrentIndex(i);
        }
        notifyParent(this, CBN_SELCHANGE);
        return {};
    }
    std::string dumpState() const override
    {
        QComboBox* c = combo();
        std::string out = " selection=" + std::to_string(c ? c->currentIndex() : -1);
        for (int i = 0; c && i < c->count(); ++i)
            out += "\n    entry " + std::to_string(i) + " " + quoted(c->itemText(i).toStdString());
        return out;
    }

private:
    QCollator m_sortOrder = sortOrder();
};

QWidget* makeButtonWidget(HWND__* window, QWidget* parent, DWORD style, const char* text)
{
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX: {
        auto* g = new GroupBoxWidget(QString::fromUtf8(text), parent);
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case BS_OWNERDRAW: {
        auto* w = new OwnerDrawWidget(parent);
        w->m_hWnd = window;
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: {
        auto* c = new QCheckBox(QString::fromUtf8(text), parent);
        QObject::connect(c, &QCheckBox::clicked, c, [window] { notifyParent(window, BN_CLICKED); });
        return c;
    }
    default: {
        auto* b = new QPushButton(QString::fromUtf8(text), parent);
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
    if (label->height() >= 2 * metrics.lineSpacing())
        return;
    label->setWordWrap(false);
    int needed = metrics.horizontalAdvance(QString::fromUtf8(text));
    if (label->m_kind == SS_LEFT && needed > label->width())
        label->resize(needed, label->height());
}

HWND createControl(HWND dialog, const mfc::DialogControl& c, const DialogUnits& units)
{
    if (c.cls == mfc::ControlClass::ListView)
        return createListView(dialog, c, units);
    QWidget* parent = dialog->widget();
    DWORD style = c.style | WS_CHILD | (c.hidden ? 0 : WS_VISIBLE);
    std::unique_ptr<HWND__> window;
    QWidget* w = nullptr;
    const char* text = c.text ? c.text : "";
    switch (c.cls) {
    case mfc::ControlClass::Button: {
        window = (style & BS_TYPEMASK) == BS_OWNERDRAW
                     ? std::make_unique<OwnerDrawWindow>(nullptr, dialog, c.id, style, c.exStyle)
                     : std::make_unique<ButtonWindow>(nullptr, dialog, c.id, style, c.exStyle);
        w = makeButtonWidget(window.get(), parent, style, text);
        break;
    }
    case mfc::ControlClass::Static: {
        window = std::make_unique<StaticWindow>(nullptr, dialog, c.id, style, c.exStyle);
        auto* l = new StaticWidget(parent);
        l->m_hWnd = window.get();
        l->m_kind = style & SS_TYPEMASK;
        l->setAlignment(((style & SS_TYPEMASK) == SS_CENTER  ? Qt::AlignHCenter
                         : (style & SS_TYPEMASK) == SS_RIGHT ? Qt::AlignRight
                                                             : Qt::AlignLeft) |
                        Qt::AlignTop);
        l->setWordWrap(true);
        w = l;
        break;
    }
    case mfc::ControlClass::Edit: {
        window = std::make_unique<EditWindow>(nullptr, dialog, c.id, style, c.exStyle);
        auto* e = new QLineEdit(parent);
        HWND h = window.get();
        QObject::connect(e, &QLineEdit::textEdited, e, [h] { notifyParent(h, EN_CHANGE); });
        w = e;
        break;
    }
    case mfc::ControlClass::ComboBox: {
        window = std::make_unique<ComboWindow>(nullptr, dialog, c.id, style, c.exStyle);
        auto* box = new QComboBox(parent);
        box->setEditable((style & 3) != CBS_DROPDOWNLIST && (style & 3) != 0);
        HWND h = window.get();
        QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box,
                         [h] { notifyParent(h, CBN_SELCHANGE); });
        w = box;
        break;
    }
    case mfc::ControlClass::ListView:
        break;
    }
    window->m_widget = w;
    window->m_ownsWidget = true;
    QRect r = units.toPixels(c.x, c.y, c.cx, c.cy);
    if (c.cls == mfc::ControlClass::ComboBox)
        r.setHeight(w->sizeHint().height());
    w->setGeometry(r);
    w->setFont(parent->font());
    if (auto* label = dynamic_cast<StaticWidget*>(w); label && label->m_kind <= SS_RIGHT)
        fitSingleLineLabel(label, text);
    w->setEnabled(!(style & WS_DISABLED));
    w->setVisible(!c.hidden);
    w->setFocusPolicy((style & WS_TABSTOP)
                          ? Qt::StrongFocus
                          : (c.cls == mfc::ControlClass::Edit ? Qt::ClickFocus : Qt::NoFocus));
    HWND h = registerWindow(std::move(window));
    h->m_font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    h->setText(text);
    return h;
}

void repaint(HWND hWnd)
{
    if (!isWindow(hWnd) || !hWnd->widget())
        return;
    if (auto* s = dynamic_cast<StaticWindow*>(hWnd))
        s->refreshColours();
    if (auto* o = dynamic_cast<OwnerDrawWidget*>(hWnd->widget()))
        o->paintSurface();
    if (hWnd->m_redraw)
        hWnd->widget()->update();
    for (HWND child : hWnd->m_children)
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
    return GetStyle() & BS_TYPEMASK;
}
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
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
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(select), 0));
}

int CComboBox::GetLBText(int index, LPTSTR text) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(text)));
}

void CComboBox::GetLBText(int index, CString& text) const
{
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
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter),
                                        reinterpret_cast<LPARAM>(text)));
}
