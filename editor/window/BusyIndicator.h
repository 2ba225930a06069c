// The sign that the window works on something: the busy cursor and a status-bar text saying
// what runs. It shows from the start of a step that may take long until the event loop next
// waits, which is when the step has ended or waits for the user (a prompt, a dialog).
#pragma once

#include <QObject>
#include <QString>

class QStatusBar;

namespace cadhost {

class BusyIndicator final : public QObject
{
    Q_OBJECT

public:
    explicit BusyIndicator(QStatusBar& statusBar, QObject* parent = nullptr);
    ~BusyIndicator() override;

    // Shows the busy cursor and what, at once (the step runs without the event loop).
    void show(const QString& what);
    // Ends the sign before the event loop waits: the step has ended or waits for the user.
    void hide();
    bool shown() const { return m_shown; }

private:
    QStatusBar& m_statusBar;
    bool m_shown = false;
};

} // namespace cadhost
