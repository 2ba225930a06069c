// Message boxes: a QMessageBox in window mode, answered with @answer in batch mode; the text is
// written to the transcript when the box opens.
#include "Modal.h"
#include "Window.h"

#include <QMessageBox>
#include <QPushButton>
#include <mfc/ModalDriver.h>

using namespace mfc::detail;

namespace {

// Shows a modal message box and returns the ID of the button that answered it. MessageBoxA writes
// the text to the transcript, builds the QMessageBox and its buttons from the type bits, and runs
// a MessageBoxModal until it finishes. A button click, an operator's answer and a cancel all store
// their ID in the session's m_result and then call finish(). AfxMessageBox picks an owner from the
// focus window and forwards.
struct Answer
{
    const char* name;
    int result;
};

// Read both ways: apply() turns an operator's word into an ID, and nameOf() turns an ID into the
// word that dump() prints.
constexpr Answer kAnswers[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                               {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                               {"no", IDNO}};

std::vector<int> buttonsFor(UINT type)
{
    // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 4 and gives
    // Yes and No. MB_OK and unlisted types get a single OK.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

const char* nameOf(int result)
{
    for (const Answer& a : kAnswers) {
        if (a.result == result)
            return a.name;
    }
    return "?";
}

const char* iconName(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return "error";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONWARNING:
        return "warning";
    case MB_ICONINFORMATION:
        return "information";
    default:
        return "none";
    }
}

class MessageBoxModal : public ModalSession
{
public:
    MessageBoxModal(QMessageBox* box, std::string caption, std::string text, UINT type)
        : m_box(box), m_caption(std::move(caption)), m_text(std::move(text)), m_type(type),
          m_buttons(buttonsFor(type))
    {
    }
    // 0 means no answer yet; MessageBoxA replaces it with a fallback at the end.
    int m_result = 0;

    std::string kind() const override { return "message box"; }
    QWidget* widget() const override { return m_box; }
    // Esc answers cancel where the box has it; a box with only OK takes Esc as OK.
    void cancel() override
    {
        bool hasCancel = std::find(m_buttons.begin(), m_buttons.end(), IDCANCEL) != m_buttons.end();
        // A box with several buttons but no Cancel, such as Yes/No, ignores the cancel and stays
        // open.
        if (hasCancel || m_buttons.size() == 1) {
            m_result = hasCancel ? IDCANCEL : m_buttons.front();
            finish();
        }
    }
    mfc::OperatorResult apply(std::string_view verb, std::string_view args) override
    {
        if (verb != "answer")
            return failure("@" + std::string(verb) + " does not apply to a message box");
        // The word must be known and its button must be on this box, so "yes" is refused on an
        // OK/Cancel box. The comparison is case-sensitive.
        for (const Answer& a : kAnswers) {
            if (args == a.name &&
                std::find(m_buttons.begin(), m_buttons.end(), a.result) != m_buttons.end()) {
                m_result = a.result;
                finish();
                return {};
            }
        }
        return failure("the message box has no answer " + quoted(args));
    }
    void dump(std::string& out) const override
    {
        out += "message box " + quoted(m_caption) + " icon=" + iconName(m_type) + " buttons=";
        for (size_t i = 0; i < m_buttons.size(); ++i)
            out += std::string(i ? "," : "") + nameOf(m_buttons[i]);
        out += "\n  text " + quoted(m_text) + "\n";
    }

private:
    QMessageBox* m_box;
    std::string m_caption;
    std::string m_text;
    UINT m_type;
    std::vector<int> m_buttons;
};

QMessageBox::StandardButton standardFor(int id)
{
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    mfc::ensureApplication();
    std::string t = text ? text : "";
    std::string c = caption ? caption : "Error";
    mfc::writeTranscript(t + "\n");
    // Parents the box to the owner's top-level window rather than to a child control; without a
    // usable owner it has no parent.
    QWidget* parent = isWindow(owner) && owner->widget() ? owner->widget()->window() : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromUtf8(c.c_str()));
    box.setText(QString::fromUtf8(t.c_str()));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Declared after box because it keeps a pointer to it, so the box outlives the session.
    MessageBoxModal thing(&box, c, t, type);
    std::vector<int> buttons = buttonsFor(type);
    for (int id : buttons) {
        QAbstractButton* b = box.addButton(standardFor(id));
        // id is captured by value because the loop variable is gone by the time a click arrives.
        QObject::connect(b, &QAbstractButton::clicked, &box, [&thing, id] {
            thing.m_result = id;
            thing.finish();
        });
    }
    if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end())
        box.setEscapeButton(box.button(QMessageBox::Cancel));
    // Covers the dialog being closed outside the session. cancel() may decline, as on a Yes/No
    // box, so finish() follows to make sure runModal can return.
    QObject::connect(&box, &QDialog::finished, &box, [&thing] {
        if (!thing.ended()) {
            thing.cancel();
            thing.finish();
        }
    });
    box.setModal(true);
    // show() returns at once; the waiting is done by runModal, which lets operator answers and
    // clicks end the same session.
    box.show();
    runModal(thing);
    box.hide();
    // With no stored answer, a one-button box reports that button and any other reports IDCANCEL,
    // even a Yes/No box.
    return thing.m_result ? thing.m_result : (buttons.size() == 1 ? buttons.front() : IDCANCEL);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    HWND owner = GetFocus();
    // Focus is often on a control inside a dialog, so its parent is preferred as owner; a window
    // without a parent is used itself.
    if (mfc::detail::isWindow(owner))
        owner = GetParent(owner) ? GetParent(owner) : owner;
    return MessageBoxA(owner, text, AfxGetAppName(), type);
}
