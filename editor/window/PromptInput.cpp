// Prompts of running commands in the window: shown on the command line, answered by typing,
// picking or Esc, echoed as the batch transcript echoes them.
#include "PromptInput.h"

#include "CommandLine.h"

#include <QEventLoop>

namespace cadhost {

PromptInput::PromptInput(CommandLine& commandLine, QObject* parent)
    : QObject(parent), m_commandLine(commandLine)
{
}

PromptInput::~PromptInput()
{
    cancelAll();
}

std::optional<std::string> PromptInput::readLine(std::string_view prompt)
{
    if (m_closing)
        return std::nullopt;
    m_commandLine.print(prompt);
    m_commandLine.setPrompt(prompt);
    Wait wait;
    QEventLoop loop;
    wait.loop = &loop;
    m_waits.push_back(&wait);
    ++m_shown;
    emit waitingChanged();
    // An answer may come at once, from a slot of waitingChanged.
    if (!wait.done)
        loop.exec();
    m_waits.pop_back();
    if (wait.answer)
        m_commandLine.print(*wait.answer + "\n");
    else
        m_commandLine.print("*Cancel*\n");
    m_commandLine.setPrompt("Command:");
    emit waitingChanged();
    return wait.answer;
}

bool PromptInput::finish(std::optional<std::string> answer)
{
    if (m_waits.empty())
        return false;
    Wait* wait = m_waits.back();
    if (wait->done)
        return false;
    wait->done = true;
    wait->answer = std::move(answer);
    wait->loop->quit();
    return true;
}

bool PromptInput::deliver(const std::string& line)
{
    return finish(line);
}

bool PromptInput::cancel()
{
    return finish(std::nullopt);
}

void PromptInput::cancelAll()
{
    m_closing = true;
    for (Wait* wait : m_waits) {
        if (wait->done)
            continue;
        wait->done = true;
        wait->answer.reset();
        wait->loop->quit();
    }
}

} // namespace cadhost
