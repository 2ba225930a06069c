// The batch run: script lines become commands, prompt answers and operator lines.
#include "BatchSession.h"

#include "CommandProcessor.h"
#include "RunReport.h"
#include "Transcript.h"

#include <QString>
#include <arxHeaders.h>
#include <cad/DatabaseQueries.h>
#include <cstdio>
#include <cstdlib>
#include <mfc/Operator.h>

namespace cadhost {

namespace {

// Runs a script as if someone typed it: one stream of lines feeds the command prompt, the prompts
// of running commands and modal dialogs. run() installs the session as input source, modal driver
// and prompter, then loops; a command it starts can call back into readLine or runModal, which
// read on from the same script, so the innermost waiter takes the next line. Lines sent by modules
// go ahead of script lines at prompts, while dialogs read the script alone. The first stop or halt
// sets m_stopping and the exit status, and the loops and callbacks then unwind.
bool isOperatorLine(std::string_view text)
{
    return !text.empty() && text.front() == '@';
}

// Only spaces and tabs count as blank; an empty line is blank too, because the search finds
// nothing.
bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool isExpectation(std::string_view text)
{
    // rfind with position 0 is a prefix test. The space in the prefix keeps a longer word such as
    // "@expected" from counting as an expectation.
    return text.rfind("@expect ", 0) == 0 || text == "@expect";
}

// The layer name of "@expect layer NAME", the rest of the line as it is.
std::optional<std::string> layerExpectation(std::string_view text)
{
    constexpr std::string_view kPrefix = "@expect layer ";
    if (text.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    text.remove_prefix(kPrefix.size());
    // Only line ends are cut: "@expect layer Walls\r" gives "Walls", while trailing spaces stay
    // part of the name.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return std::string(text);
}

// The comparison is exact, as the module compares (the layer table's own lookup ignores letter
// case); a name that differs only in letter case is offered in the message.
mfc::OperatorResult checkLayer(const std::string& name)
{
    AcDbDatabase* database = cad::workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (!database || database->getLayerTable(table) != Acad::eOk)
        return {false, "no drawing is open", {}};
    std::optional<std::string> otherCase;
    bool found = false;
    const QString wanted = QString::fromStdString(name);
    for (const AcDbObjectId id : table->cadRecordIds()) {
        const auto* record = AcDbSymbolTableRecord::cast(cad::object(*database, id));
        const std::string_view layer = record ? record->cadName() : std::string_view();
        found = found || layer == name;
        // The first name equal but for letter case is kept, with Qt folding letters beyond ASCII
        // as well. Asking for "walls" in a drawing that has "Walls" fails and suggests "Walls". An
        // exact match may land here too, which does no harm because found is tested first.
        if (!otherCase && QString::fromUtf8(layer.data(), static_cast<qsizetype>(layer.size()))
                                  .compare(wanted, Qt::CaseInsensitive) == 0)
            otherCase = std::string(layer);
    }
    // getLayerTable hands the table out open, so it is closed here, before the two outcomes part.
    table->close();
    if (found)
        return {};
    std::string why = "no layer " + mfc::dumpQuoted(name);
    if (otherCase)
        why += "; did you mean " + mfc::dumpQuoted(*otherCase) + "?";
    return {false, why, {}};
}

// A dialog that reopens itself whenever it is cancelled would keep a stopping run alive.
constexpr int kMaxCancels = 1000;

} // namespace

// Only references and a pointer are kept, so the script, transcript, processor and report must
// outlive the session.
BatchSession::BatchSession(ScriptReader& script, Transcript& transcript,
                           CommandProcessor& processor, RunReport* report)
    : m_script(script), m_transcript(transcript), m_processor(processor), m_report(report)
{
}

// The input source and modal driver are raw pointers to this object that run() leaves installed,
// so they must be cleared before it goes away.
BatchSession::~BatchSession()
{
    cad::setInputSource(nullptr);
    mfc::setModalDriver(nullptr);
}

int BatchSession::run()
{
    cad::setInputSource(this);
    mfc::setModalDriver(this);
    // Lets a host command typed without its argument ask for it through readLine.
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
    // Module strings come first, so what a command queued is used up before the script moves on.
    // Line number 0 marks such a line, and stop() words its message accordingly.
    if (auto pending = m_processor.takePending())
        return Input{std::move(pending->text), 0, pending->echo};
    auto line = nextScriptLine();
    if (!line)
        return std::nullopt;
    return Input{std::move(line->text), line->number, true};
}

// The next line of the script; a failed read or a NUL byte in the line stops the run.
std::optional<ScriptLine> BatchSession::nextScriptLine()
{
    auto line = m_script.next();
    if (!line) {
        // No line means either the end of the script, which leaves the status at 0, or a failed
        // read, which ends the run with status 2.
        if (!m_script.readError().empty())
            halt(2, m_script.readError());
        return std::nullopt;
    }
    if (const std::size_t nul = line->text.find('\0'); nul != std::string::npos) {
        // Columns count from 1: a NUL at index 0 is reported as column 1.
        stop(line->number, "the line holds a NUL byte (column " + std::to_string(nul + 1) + ")");
        return std::nullopt;
    }
    return line;
}

void BatchSession::runCommandLine(const Input& input)
{
    if (!isOperatorLine(input.text)) {
        // Only Failed ends the run; after an unknown command the script goes on.
        if (m_processor.execute(input.text) == CommandProcessor::Outcome::Failed)
            stop(input.lineNumber, "the command \"" + input.text + "\" failed");
        return;
    }
    if (input.text == "@context") {
        m_processor.showDefaultContextMenu();
        return;
    }
    // Nothing is open at the command prompt, so the framework names why this cannot apply.
    applyOperator(input.text, input.lineNumber);
}

void BatchSession::applyOperator(const std::string& text, int lineNumber)
{
    const bool expectation = isExpectation(text);
    const auto layer = layerExpectation(text);
    // A layer expectation is answered here from the drawing's layer table; other operator lines go
    // to the framework. Both give the same result type, so the handling below is shared.
    const auto result = layer ? checkLayer(*layer) : mfc::applyOperatorLine(text);
    if (!result) {
        if (expectation)
            stop(lineNumber, "\"" + text + "\" does not hold: " + result.error,
                 kUnmetExpectationStatus);
        else
            stop(lineNumber, "cannot apply \"" + text + "\": " + result.error);
        return;
    }
    if (result.report.empty())
        return;
    if (m_report)
        m_report->records(result.report);
    else
        m_transcript.write(result.report);
}

std::optional<std::string> BatchSession::readLine(std::string_view prompt)
{
    // Once the run has stopped, each further prompt is answered as cancelled without reading, so
    // the running command can finish.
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
    // An operator line here means the script and the command are out of step, so the run stops
    // instead of passing the line on as an answer.
    if (isOperatorLine(input->text)) {
        stop(input->lineNumber,
             "\"" + input->text + "\" is an operator line, but a prompt waits for input");
        return std::nullopt;
    }
    // A script cancels a prompt by giving the same text the transcript shows for a cancel. An
    // empty line is not a cancel; it is returned as an empty answer.
    if (input->text == "*Cancel*")
        return std::nullopt;
    return std::move(input->text);
}

void BatchSession::runModal()
{
    // Returning while the modal thing is still open cancels it (Esc): that is how the end of
    // the input and a stopped run unwind every dialog, one at a time.
    const int depth = mfc::modalDepth();
    // The depth taken on entry identifies the modal thing being served. Entered at depth 2, the
    // loop goes on while the depth is 2 or more and ends once it falls to 1.
    while (mfc::modalDepth() >= depth && depth > 0) {
        if (m_stopping) {
            // The count runs across all dialogs since the stop. The 1001st cancel ends the process
            // with _Exit, which skips destructors, since returning again would only bring up
            // another window.
            if (++m_cancels > kMaxCancels) {
                std::fprintf(stderr, "cadhost: a modal window keeps reopening after cancel\n");
                std::_Exit(1);
            }
            return;
        }
        auto line = nextScriptLine();
        if (!line)
            return;
        if (isBlank(line->text))
            continue;
        m_transcript.write(line->text + "\n");
        if (!isOperatorLine(line->text)) {
            stop(line->number,
                 "a dialog waits for an operator line, \"" + line->text + "\" is none");
            // Going round again instead of returning leads to the m_stopping branch, so this
            // cancel is counted as well.
            continue;
        }
        if (line->text == "@context") {
            stop(line->number, "@context needs the drawing with nothing running");
            continue;
        }
        applyOperator(line->text, line->number);
    }
}

void BatchSession::stop(int lineNumber, const std::string& why, int status)
{
    // The first reason wins. Testing before the report is touched keeps later trouble, met while
    // unwinding, out of it.
    if (m_stopping)
        return;
    if (m_report && status == kUnmetExpectationStatus)
        m_report->unmet(lineNumber, why);
    if (lineNumber > 0)
        halt(status, m_script.name() + ":" + std::to_string(lineNumber) + ": " + why);
    else
        halt(status, "in a string a module sent: " + why);
}

void BatchSession::halt(int status, const std::string& message)
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_exitStatus = status;
    // Flushed first so that output already given comes before the message when both streams go to
    // the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "cadhost: %s\n", message.c_str());
}

} // namespace cadhost
