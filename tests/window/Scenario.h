// Drives a window test from inside the nested event loops of prompts, dialogs and menus: each
// step waits until its condition holds, then acts. A deadline unwinds a stuck run instead of
// hanging (no fixed sleeps: the steps run as soon as their condition holds).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class Scenario : public QObject
{
public:
    using Predicate = std::function<bool()>;
    using Action = std::function<void()>;

    // unwind: called once when the deadline passes, to end whatever waits.
    explicit Scenario(Action unwind, int deadlineMs = 30000);

    void step(std::string name, Predicate ready, Action act);
    // A step whose action opens a nested loop (a menu, a dialog): the next step may run inside it.
    void blockingStep(std::string name, Predicate ready, Action act);
    void start();
    bool finished() const { return m_next == m_steps.size(); }
    // The first step that was not reached ("" when all ran).
    std::string stuckAt() const;

private:
    void poll();

    struct Step
    {
        std::string name;
        Predicate ready;
        Action act;
        bool blocking = false;
    };
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    Action m_unwind;
    int m_deadlineMs;
    bool m_unwound = false;
    bool m_inFlight = false; // an action is queued or running
};
