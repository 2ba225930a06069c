// Batch mode: the script (or standard input) feeds the command prompt, the prompts of
// running commands and, through operator lines, every modal dialog, message box, popup
// menu and file chooser; what the command line shows goes to the transcript.
#pragma once

#include "ScriptReader.h"

#include <cad/Host.h>
#include <mfc/ModalDriver.h>
#include <optional>
#include <string>
#include <string_view>

namespace cadhost {

class CommandProcessor;
class RunReport;
class Transcript;

// The exit status of a run that an @expect line stopped.
inline constexpr int kUnmetExpectationStatus = 4;

class BatchSession final : public cad::InputSource, public mfc::ModalDriver
{
public:
    // report, when given, receives what checking lines give (@tally) and the unmet expectation.
    BatchSession(ScriptReader& script, Transcript& transcript, CommandProcessor& processor,
                 RunReport* report = nullptr);
    ~BatchSession() override;

    // Installs itself as input source, modal driver and print sink, runs the script to its
    // end and returns the exit status: 0 when the script ended, 1 when a line could not be
    // applied or a command failed, kUnmetExpectationStatus when an @expect line did not hold,
    // 2 when the script could not be read.
    int run();

    // cad::InputSource: a prompt of a running command takes the next line.
    std::optional<std::string> readLine(std::string_view prompt) override;
    // mfc::ModalDriver: applies operator lines until the modal thing that waits has ended.
    void runModal() override;

    bool stopped() const { return m_stopping; }

private:
    struct Input
    {
        std::string text;
        int lineNumber = 0; // 0: a line a module sent
        bool echo = true;
    };
    std::optional<Input> nextInput();
    std::optional<ScriptLine> nextScriptLine();
    void runCommandLine(const Input& input);
    // An operator line; @expect layer is the host's own, the rest the framework's.
    void applyOperator(const std::string& text, int lineNumber);
    void stop(int lineNumber, const std::string& why, int status = 1);
    void halt(int status, const std::string& message);

    ScriptReader& m_script;
    Transcript& m_transcript;
    CommandProcessor& m_processor;
    RunReport* m_report;
    bool m_stopping = false;
    int m_exitStatus = 0;
    int m_cancels = 0; // modal things cancelled since the run stopped
};

} // namespace cadhost
