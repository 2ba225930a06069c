// The scenario runner: a zero-interval timer checks the next step's condition.
#include "Scenario.h"

#include <QMetaObject>

Scenario::Scenario(Action unwind, int deadlineMs)
    : m_unwind(std::move(unwind)), m_deadlineMs(deadlineMs)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &Scenario::poll);
}

void Scenario::step(std::string name, Predicate ready, Action act)
{
    m_steps.push_back({std::move(name), std::move(ready), std::move(act)});
}

void Scenario::blockingStep(std::string name, Predicate ready, Action act)
{
    m_steps.push_back({std::move(name), std::move(ready), std::move(act), true});
}

void Scenario::start()
{
    m_clock.start();
    m_timer.start();
}

std::string Scenario::stuckAt() const
{
    return finished() ? std::string() : m_steps[m_next].name;
}

void Scenario::poll()
{
    // Checked ahead of the steps, and acted on once. Polling goes on after the unwind, so steps
    // whose conditions hold still run while the waiting loops end.
    if (m_clock.elapsed() > m_deadlineMs && !m_unwound) {
        m_unwound = true;
        m_unwind();
        return;
    }
    if (finished()) {
        m_timer.stop();
        return;
    }
    // While an action is queued or running, the next condition is not even asked: it may already
    // hold and would start its step too early.
    if (m_inFlight || !m_steps[m_next].ready())
        return;
    // Queued, so that an action that opens a nested loop does not hold up this timer.
    const Step& step = m_steps[m_next++];
    m_inFlight = true;
    QMetaObject::invokeMethod(
        this,
        [this, act = step.act, blocking = step.blocking] {
            // Cleared before the action, which returns after its nested loop has ended; the step
            // meant to close that loop would otherwise be held back until the deadline.
            if (blocking)
                m_inFlight = false;
            act();
            if (!blocking)
                m_inFlight = false;
        },
        Qt::QueuedConnection);
}
