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

class ModalThing
{
public:
    virtual ~ModalThing() = default;
    virtual std::string kind() const = 0;
    virtual mfc::OperatorResult apply(std::string_view verb, std::string_view args) = 0;
    // Esc: ends the thing the way the Esc key does.
    virtual void cancel() = 0;
    virtual void dump(std::string& out) const = 0;
    virtual QWidget* widget() const = 0;
    // A dialog that stepped aside for editor input takes no operator lines.
    virtual bool steppedAside() const { return false; }

    void finish();
    bool ended() const { return m_ended; }

    bool m_ended = false;
    int m_applyBase = 0;
    QEventLoop* m_loop = nullptr;
};

// Shows nothing itself: pushes the thing, waits until it ends (driver or event loop), pops it.
void runModal(ModalThing& thing);
ModalThing* innermostModal();
// True when posted messages belong to the current level (see deliverPosted).
bool atLoopLevel();

} // namespace mfc::detail
