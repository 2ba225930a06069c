// The batch run: script lines become commands, prompt answers and operator lines.
#include "BatchSession.h"

#include "CommandProcessor.h"
#include "Transcript.h"

#include <cstdio>
#include <cstdlib>
#include <mfc/Operator.h>

namespace cadhost {

namespace {

bool isOperatorLine(std::string_view text)
{
    return !text.empty() && text.front() == '@';
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A dialog that reopens itself whenever it is cancelled would keep a stopping run alive.
constexpr int kMaxCancels = 1000;

} // namespace

BatchSession::BatchSession(ScriptReader& script, Transcript& transcript,
                           CommandProcessor& processor)
    : m_script(script), m_transcript(transcript), m_processor(processor)
{
}

BatchSession::~BatchSession()
{
    cad::setInputSource(nullptr);
    mfc::setModalDriver(nullptr);
}

int BatchSession::run()
{
    cad::setInputSource(this);
    mfc::setModalDriver(this);
    m_processor.setPrompter(this);
    while (!m_stopping) {
        const auto input = nextInput();
        if (!input)
            break;
        if (isBlank(input->text))
            continue;
        if (input->echo)
            m_transcript.write("Command: " + input->text + "\n");
        runCommandLine(*input);
    }
    m_processor.setPrompter(nullptr);
    return m_exitStatus;
}

std::optional<BatchSession::Input> BatchSession::nextInput()
{
    if (auto pending = m_processor.takePending())
        return Input{std::move(pending->text), 0, pending->echo};
    auto line = m_script.next();
    if (!line)
        return std::nullopt;
    return Input{std::move(line->text), line->number, true};
}

void BatchSession::runCommandLine(const Input& input)
{
    if (!isOperatorLine(input.text)) {
        if (m_processor.execute(input.text) == CommandProcessor::Outcome::Failed)
            stop(input.lineNumber, "the command \"" + input.text + "\" failed");
        return;
    }
    if (input.text == "@context") {
        m_processor.showDefaultContextMenu();
        return;
    }
    // Nothing is open at the command prompt, so the framework names why this cannot apply.
    const auto result = mfc::applyOperatorLine(input.text);
    if (!result)
        stop(input.lineNumber, "cannot apply \"" + input.text + "\": " + result.error);
}

std::optional<std::string> BatchSession::readLine(std::string_view prompt)
{
    if (m_stopping)
        return std::nullopt;
    m_transcript.write(prompt);
    auto input = nextInput();
    if (!input) {
        m_transcript.write("*Cancel*\n");
        return std::nullopt;
    }
    if (input->echo)
        m_transcript.write(input->text + "\n");
    else
        m_transcript.endLine();
    if (isOperatorLine(input->text)) {
        stop(input->lineNumber,
             "\"" + input->text + "\" is an operator line, but a prompt waits for input");
        return std::nullopt;
    }
    if (input->text == "*Cancel*")
        return std::nullopt;
    return std::move(input->text);
}

void BatchSession::runModal()
{
    // Returning while the modal thing is still open cancels it (Esc): that is how the end of
    // the input and a stopped run unwind every dialog, one at a time.
    const int depth = mfc::modalDepth();
    while (mfc::modalDepth() >= depth && depth > 0) {
        if (m_stopping) {
            if (++m_cancels > kMaxCancels) {
                std::fprintf(stderr, "cadhost: a modal window keeps reopening after cancel\n");
                std::_Exit(1);
            }
            return;
        }
        auto line = m_script.next();
        if (!line)
            return;
        if (isBlank(line->text))
            continue;
        m_transcript.write(line->text + "\n");
        if (!isOperatorLine(line->text)) {
            stop(line->number,
                 "a dialog waits for an operator line, \"" + line->text + "\" is none");
            continue;
        }
        if (line->text == "@context") {
            stop(line->number, "@context needs the drawing with nothing running");
            continue;
        }
        const auto result = mfc::applyOperatorLine(line->text);
        if (!result)
            stop(line->number, "cannot apply \"" + line->text + "\": " + result.error);
    }
}

void BatchSession::stop(int lineNumber, const std::string& why)
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_exitStatus = 1;
    std::fflush(stdout);
    if (lineNumber > 0)
        std::fprintf(stderr, "cadhost: %s:%d: %s\n", m_script.name().c_str(), lineNumber,
                     why.c_str());
    else
        std::fprintf(stderr, "cadhost: in a string a module sent: %s\n", why.c_str());
}

} // namespace cadhost
