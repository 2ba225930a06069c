// The stack of open modal things (dialogs, message boxes, popup menus, file choosers) that
// operator lines act on, and the wait that each of them runs.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <mfc/Operator.h>
#include <string>
#include <string_view>

namespace mfc::detail {

// One open dialog, message box, popup menu or file chooser while its wait runs: what operator
// lines act on, and whether it has ended.
class ModalSession
{
public:
    virtual ~ModalSession() = default;
    virtual std::string kind() const = 0;
    virtual mfc::OperatorResult apply(std::string_view verb, std::string_view args) = 0;
    // Esc: ends the thing the way the Esc key does.
    virtual void cancel() = 0;
    virtual void dump(std::string& out) const = 0;
    virtual QWidget* widget() const = 0;
    // A dialog that stepped aside for editor input takes no operator lines.
    virtual bool steppedAside() const { return false; }

    // Ends the wait; the thing calls it once it has its answer.
    void finish();
    bool ended() const { return m_ended; }

private:
    friend void runModal(ModalSession& session);
    friend bool atLoopLevel();

    bool m_ended = false;
    int m_applyBase = 0;          // the operator lines' depth when the wait began
    QEventLoop* m_loop = nullptr; // while the wait runs a Qt event loop
};

// Shows nothing itself: pushes the thing, waits until it ends (driver or event loop), pops it.
void runModal(ModalSession& thing);
ModalSession* innermostModal();
// True when posted messages belong to the current level (see deliverPosted).
bool atLoopLevel();

} // namespace mfc::detail
