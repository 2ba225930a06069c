// Window mode's input source: a prompt of a running command waits, in a nested event loop,
// for a line typed at the command line or made by a pick in the view, or for Esc.
#pragma once

#include <QObject>
#include <cad/Host.h>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;

namespace cadhost {

class CommandLine;

class PromptInput final : public QObject, public cad::InputSource
{
    Q_OBJECT

public:
    explicit PromptInput(CommandLine& commandLine, QObject* parent = nullptr);
    ~PromptInput() override;

    // cad::InputSource: shows the prompt and waits; nullopt for Esc or when the window closes.
    std::optional<std::string> readLine(std::string_view prompt) override;

    // True while a prompt waits for an answer it has not got yet.
    bool waiting() const { return !m_waits.empty() && !m_waits.back()->done; }
    // How many prompts have been shown so far.
    int promptsShown() const { return m_shown; }
    // Answers the innermost waiting prompt; false when none waits.
    bool deliver(const std::string& line);
    // Esc for the innermost waiting prompt; false when none waits.
    bool cancel();
    // Cancels every waiting prompt and every later one (the window is closing).
    void cancelAll();

signals:
    // A prompt started to wait (or stopped: waiting() tells).
    void waitingChanged();

private:
    struct Wait
    {
        bool done = false;
        std::optional<std::string> answer;
        QEventLoop* loop = nullptr;
    };
    bool finish(std::optional<std::string> answer);

    CommandLine& m_commandLine;
    std::vector<Wait*> m_waits;
    bool m_closing = false;
    int m_shown = 0;
};

} // namespace cadhost
