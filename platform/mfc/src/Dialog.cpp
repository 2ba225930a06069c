// CDialog: the dialog window built from a template, its modal showing, Enter/Esc/close box,
// data exchange, and the dialog's operator lines and @dump.
#include "ControlOperator.h"
#include "Expectations.h"
#include "Modal.h"
#include "Window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mfc/ModalDriver.h>

using namespace mfc::detail;

namespace {

// Runs a modal dialog built from a resource template on top of Qt widgets while keeping the Win32
// message flow. DoModal finds the template, disables the owner, has createDialogWindow make the
// window and its controls, sends WM_INITDIALOG, then shows the dialog and waits in runModal until
// EndDialog finishes the session. Enter, Esc and the close box are turned into messages, so the
// OnOK and OnCancel handlers decide whether the dialog ends. DialogModal serves the operator lines
// for the same window, and the DDX functions copy values between controls and variables in the
// direction CDataExchange carries.
class DialogWidget : public QDialog
{
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent) {}
    HWND m_hWnd = nullptr;

    void reject() override {} // Esc and close arrive as WM_COMMAND IDCANCEL instead
    // QDialog's own accept would hide the widget without EndDialog having stored a result.
    void accept() override {}

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override
    {
        // Ignoring the event keeps Qt from closing the widget itself; the WM_CLOSE below leads to
        // OnCancel, which may leave the dialog open.
        e->ignore();
        if (mfc::detail::isWindow(m_hWnd))
            SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
    }
};

class DialogWindow : public HWND__
{
public:
    using HWND__::HWND__;
    const mfc::DialogResource* m_template = nullptr;
    // Id that Enter sends when no push button has the focus. It stays IDOK unless the template
    // holds a default push button; with several, the last one created wins.
    UINT m_defId = IDOK;
    void setText(const std::string& text) override
    {
        HWND__::setText(text);
        if (widget())
            widget()->setWindowTitle(QString::fromUtf8(text.c_str()));
    }
    LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Closing becomes a cancel command, so the close box and the "close" operator line end up
        // on the same path as Esc.
        if (message == WM_CLOSE) {
            HWND cancel = GetDlgItem(this, IDCANCEL);
            SendMessageA(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        return HWND__::classProc(message, wParam, lParam);
    }
};

// The command is sent even if the dialog has no control with this id; lParam is then null. Esc
// therefore works in a dialog without a Cancel button.
void sendCommand(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void DialogWidget::keyPressEvent(QKeyEvent* e)
{
    if (!mfc::detail::isWindow(m_hWnd))
        return;
    if (e->key() == Qt::Key_Escape) {
        sendCommand(m_hWnd, IDCANCEL);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A focused push button takes Enter ahead of the default one: with the focus on Cancel,
        // Enter cancels.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
        sendCommand(m_hWnd, static_cast<int>(static_cast<DialogWindow*>(m_hWnd)->m_defId));
        return;
    }
    QDialog::keyPressEvent(e);
}

// Derives the dialog base units from the font. Dividing the width of the 52 letters by 26 gives
// twice the mean width, and adding 1 before halving rounds to nearest: 390 pixels give 15, then 16
// / 2 = 8 for a mean of 7.5. Both units are kept at 1 or more.
DialogUnits unitsFor(const QFont& font)
{
    QFontMetrics fm(font);
    DialogUnits u;
    int avg = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    u.baseX = std::max(1, (avg / 26 + 1) / 2);
    u.baseY = std::max(1, fm.height());
    return u;
}

HWND createDialogWindow(const mfc::DialogResource& res, HWND owner, CWnd* hooked)
{
    mfc::ensureApplication();
    QWidget* ownerWidget = isWindow(owner) ? owner->widget() : nullptr;
    auto* w = new DialogWidget(ownerWidget ? ownerWidget->window() : nullptr);
    auto window = std::make_unique<DialogWindow>(w, owner, 0, res.style, res.exStyle);
    // Only the address is kept, so the resource must outlive the window.
    window->m_template = &res;
    window->adoptWidget(w);
    // The font has to be in place before unitsFor measures it below, because the dialog's size and
    // its controls' positions are scaled from it.
    window->setFontHandle(dialogFont(res.fontName, res.pointSize));
    w->m_hWnd = window.get();
    w->setFont(qfontFor(window->font()));
    w->setModal(true);
    Qt::WindowFlags flags = Qt::Dialog;
    if (res.style & WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (res.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((res.style & DS_CONTEXTHELP) || (res.exStyle & WS_EX_CONTEXTHELP))
        flags |= Qt::WindowContextHelpButtonHint;
    w->setWindowFlags(flags);
    DialogUnits units = unitsFor(w->font());
    QRect r = units.toPixels(res.x, res.y, res.cx, res.cy);
    w->resize(r.size());
    if (res.style & WS_THICKFRAME)
        w->setSizeGripEnabled(false);
    else
        w->setFixedSize(r.size());
    // Template coordinates count from the owner's own widget, not from its frame, so they are
    // mapped to the screen from there.
    if (ownerWidget)
        w->move(ownerWidget->mapToGlobal(QPoint(r.x(), r.y())));
    else
        w->move(r.topLeft());
    // Ownership moves to the registry here, so the code below uses the returned handle. The
    // pointer stored in the widget stays valid, since the object itself does not move.
    HWND h = registerWindow(std::move(window));
    h->setText(res.caption ? res.caption : "");
    // The object is bound before the controls are created, so it already has its handle if their
    // creation involves the dialog.
    if (hooked) {
        hooked->m_hWnd = h;
        h->attach(hooked, true);
    }
    for (const mfc::DialogControl& c : res.controls) {
        HWND control = createControl(h, c, units);
        // The button type is a number in the low bits, not a set of flags, hence the mask and
        // equality test. The class test is needed because other control classes use the same bits
        // for their own styles.
        if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && c.cls == mfc::ControlClass::Button)
            static_cast<DialogWindow*>(h)->m_defId = static_cast<UINT>(c.id);
        (void)control;
    }
    return h;
}

// The control an operator line names: a number is an id, anything else an exact caption.
HWND findControl(HWND dialog, std::string_view name)
{
    int id = 0;
    // The number must use up the whole name: "12" is an id, while "12 items" is looked up as a
    // caption. A number too large for int also falls through to the caption search.
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec == std::errc() && end == name.data() + name.size())
        return GetDlgItem(dialog, id);
    for (HWND child : dialog->children()) {
        if (withoutMnemonic(child->text()) == name)
            return child;
    }
    return nullptr;
}

// The row and header lines name no control, so they go to the first list in child order.
ControlOperator* firstList(HWND dialog)
{
    for (HWND child : dialog->children()) {
        ControlOperator& control = operatorOf(child);
        if (control.kindName() == "list")
            return &control;
    }
    return nullptr;
}

// Session object for one DoModal run; it lives on DoModal's stack. It acts on the dialog through
// messages and control operators, so the dialog's own handlers run as they would for a user.
class DialogModal : public ModalSession
{
public:
    explicit DialogModal(HWND hWnd) : m_hWnd(hWnd) {}
    std::string kind() const override { return "dialog"; }
    QWidget* widget() const override
    {
        return mfc::detail::isWindow(m_hWnd) ? m_hWnd->widget() : nullptr;
    }
    // True only while the window exists but its widget is not visible; a destroyed window does not
    // count as stepped aside.
    bool steppedAside() const override
    {
        QWidget* w = widget();
        return w && !w->isVisible();
    }
    void cancel() override
    {
        if (mfc::detail::isWindow(m_hWnd))
            sendCommand(m_hWnd, IDCANCEL);
        // An OnCancel override may decline to end the dialog. The session is finished regardless,
        // and if no EndDialog ran, DoModal returns its initial -1.
        if (!ended())
            finish();
    }
    mfc::OperatorResult apply(std::string_view verb, std::string_view args) override
    {
        if (!mfc::detail::isWindow(m_hWnd))
            return failure("the dialog is gone");
        if (verb == "close") {
            SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
            return {};
        }
        // Checks are answered before the visibility test further down, so they also work on hidden
        // controls.
        if (verb == "expect" || verb == "tally")
            return check(verb, args);
        if (verb == "row" || verb == "header") {
            ControlOperator* list = firstList(m_hWnd);
            if (!list)
                return failure("the dialog has no list");
            return list->operate(verb, args);
        }
        if (verb == "click" || verb == "type" || verb == "select" || verb == "rclick") {
            std::string_view name = args;
            std::string_view rest;
            // "click" takes the whole rest of the line as the name, so captions with spaces work:
            // "Save as" stays one name. The other verbs split at the first space: "1001 hello
            // world" names control 1001 and passes "hello world" on.
            if (verb != "click") {
                std::size_t space = args.find(' ');
                name = args.substr(0, space);
                rest =
                    space == std::string_view::npos ? std::string_view() : args.substr(space + 1);
            }
            if (name.empty())
                return failure("@" + std::string(verb) + " needs a control");
            HWND control = findControl(m_hWnd, name);
            if (!control)
                return failure("the dialog has no control " + std::string(name));
            if (!control->widget() || !control->widget()->isVisible())
                return failure("control " + std::string(name) + " is hidden");
            return operatorOf(control).operate(verb, rest);
        }
        return failure("@" + std::string(verb) + " does not apply to a dialog");
    }
    void dump(std::string& out) const override
    {
        if (!mfc::detail::isWindow(m_hWnd))
            return;
        out += "dialog " + std::to_string(templateId()) + " " + quoted(m_hWnd->text()) + "\n";
        for (HWND c : m_hWnd->children()) {
            const ControlOperator& control = operatorOf(c);
            out += "  control " + std::to_string(c->id()) + " " + control.kindName() + " " +
                   quoted(c->text()) + " " + (IsWindowEnabled(c) ? "enabled" : "disabled");
            // Visibility is asked relative to the dialog, so controls are not reported as hidden
            // merely because the dialog itself is not showing.
            if (c->widget() && !c->widget()->isVisibleTo(m_hWnd->widget()))
                out += " hidden";
            out += control.dumpState() + "\n";
        }
    }

private:
    // @expect dialog ID, @expect CONTROL CONDITION, @tally LIST.
    mfc::OperatorResult check(std::string_view verb, std::string_view args) const
    {
        const std::size_t space = args.find(' ');
        const std::string_view name = args.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : args.substr(space + 1);
        // The word "dialog" is taken before any control lookup. The id is compared as text, so
        // "0102" does not match dialog 102.
        if (verb == "expect" && name == "dialog") {
            const std::string id = std::to_string(templateId());
            if (rest == id)
                return {};
            return failure("dialog " + id + " " + quoted(m_hWnd->text()) + " is open, not dialog " +
                           std::string(rest));
        }
        if (name.empty())
            return failure("@" + std::string(verb) + " needs a control");
        HWND control = findControl(m_hWnd, name);
        if (!control)
            return failure("the dialog has no control " + std::string(name));
        return verb == "tally" ? tallyList(control, name) : expectControl(control, name, rest);
    }
    UINT templateId() const
    {
        auto* dw = static_cast<DialogWindow*>(m_hWnd);
        return dw->m_template ? dw->m_template->id : 0;
    }

    // Not owned. The window can be destroyed while the session still exists, which is why the
    // public methods test it with isWindow first.
    HWND m_hWnd;
};

} // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT idTemplate, CWnd* parent)
    : m_nIDHelp(idTemplate), m_lpszTemplateName(MAKEINTRESOURCE(idTemplate)), m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent)
{
    // Such a name is an id packed into a pointer. It is unpacked because DoModal looks the
    // template up by m_nIDHelp.
    if (IS_INTRESOURCE(templateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName));
}

CDialog::~CDialog()
{
    if (m_hWnd && mfc::detail::isWindow(m_hWnd)) {
        HWND h = m_hWnd;
        // Detaching first keeps messages sent during destruction away from an object whose derived
        // part is already gone. The handle is copied beforehand because the member does not
        // survive Detach.
        Detach();
        destroyWindow(h);
    }
}

HWND CDialog::PreModal()
{
    AfxHookWindowCreate(this);
    // A dialog is owned by the window its parent control lies in; an owned popup (the dialog
    // that opens this one) stays the owner.
    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    // Climbs only while the window is a child. The style test matters because GetParent returns
    // the owner for a popup, and the loop would otherwise climb past it.
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD) && ::GetParent(owner))
        owner = ::GetParent(owner);
    return owner;
}

void CDialog::PostModal()
{
    AfxUnhookWindowCreate();
}

const mfc::DialogResource* findDialogTemplate(HINSTANCE instance, UINT id);

// Returns the value given to EndDialog, or -1 if the template is not found or the run finishes
// without EndDialog. The missing-template exit comes before PreModal, so there is nothing to undo
// there.
INT_PTR CDialog::DoModal()
{
    HINSTANCE instance = m_hTemplateInstance
                             ? m_hTemplateInstance
                             : AfxFindResourceHandle(MAKEINTRESOURCE(m_nIDHelp), RT_DIALOG);
    const mfc::DialogResource* res = findDialogTemplate(instance, m_nIDHelp);
    if (!res) {
        std::fprintf(stderr, "dialog template %u is in no module's resources\n", m_nIDHelp);
        return -1;
    }
    HWND owner = PreModal();
    // Remembers whether this call disabled the owner; an owner that was already disabled must
    // still be so afterwards.
    bool reenable = owner && ::IsWindowEnabled(owner);
    if (reenable)
        ::EnableWindow(owner, FALSE);
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    CWnd* hooked = state->m_pWndInit == this ? this : nullptr;
    // The hook is cleared before any window is created, so that no control can be taken for the
    // dialog's own window.
    state->m_pWndInit = nullptr;
    m_nModalResult = -1;
    HWND h = createDialogWindow(*res, owner, hooked ? hooked : this);
    DialogModal thing(h);
    m_ended = false;
    // Points to a local, so it must be reset before returning; otherwise a later EndDialog would
    // call into a dead object.
    m_modal = &thing;
    const QRect placed = h->widget()->geometry();
    // A nonzero answer asks for the default focus: the first enabled tab stop. Zero means the
    // handler has set the focus itself, and it is left alone.
    if (SendMessageA(h, WM_INITDIALOG, 0, 0)) {
        for (HWND c : h->children()) {
            if ((c->style() & WS_TABSTOP) && ::IsWindowEnabled(c) && c->widget()) {
                ::SetFocus(c);
                break;
            }
        }
    }
    // OnInitDialog may already have called EndDialog or destroyed the window; the dialog is then
    // never shown.
    if (!m_ended && isWindow(h)) {
        // A dialog that did not place itself while it started opens centred over its owner.
        if (h->widget()->geometry() == placed)
            CenterWindow();
        repaint(h);
        h->widget()->show();
        runModal(thing);
    }
    m_modal = nullptr;
    if (isWindow(h)) {
        h->widget()->hide();
        destroyWindow(h);
    }
    // Keeps the destructor from handling a window that is already destroyed, and lets the object
    // run DoModal again.
    m_hWnd = nullptr;
    // The owner may have been destroyed while the dialog was up.
    if (reenable && isWindow(owner))
        ::EnableWindow(owner, TRUE);
    PostModal();
    return m_nModalResult;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled ahead of the message map; what OnInitDialog returns is the answer DoModal uses for
    // its focus choice.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // If the exchange fails, the dialog stays open so the user can correct the input.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Records the result and stops the loop; the window itself is destroyed later by DoModal. m_modal
// is null outside a run, and then only the result and flag are set.
void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_ended = true;
    if (m_modal)
        m_modal->finish();
}

// Data exchange.
CDataExchange::CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd)
{
}

// Does not return null: a missing control is reported, and Fail then throws. The DDX functions
// rely on this and use the handle unchecked.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h) {
        CString text;
        text.Format("The dialog has no control %d for data exchange.", id);
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        Fail();
    }
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND h = PrepareCtrl(id);
    // Must follow PrepareCtrl, which resets the flag to FALSE.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    throw new CException;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // The exchange runs on loading and again on saving, but a control can be bound only once, so
    // later passes leave here.
    if (control.m_hWnd)
        return;
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h)) {
        CString text;
        text.Format("Control %d is already bound to another object.", id);
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        dx->Fail();
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = windowText(h);
    } else {
        SetWindowTextA(h, value);
    }
}

// An index of -1 means no selection in both directions: CB_GETCURSEL returns it when nothing is
// selected, and CB_SETCURSEL clears the selection for it.
void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(SendMessageA(h, CB_GETCURSEL, 0, 0));
    else
        SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
