// The point list's settings as cadhost stores them when the dialog closes: two processes closing
// at once leave one process's set, a store that cannot be written is named on the command line,
// and a damaged stored value costs that value only.
#include "CadhostRun.h"

#include <ProcessRun.h>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ostreltest;

namespace {

using Settings = std::map<std::string, std::string>;

// Has three layers for each of the two processes, because the settings dialog can only select
// layers that the drawing contains.
std::string SurveyDrawing()
{
    Drawing d;
    d.Header("$ACADVER", 1, "AC1009").Header("$DWGCODEPAGE", 3, "ANSI_1252");
    for (const char* layer : {"A1", "A2", "A3", "B1", "B2", "B3"})
        d.Layer(layer);
    d.Point("A1", 1, 2).Point("B1", 3, 4);
    return d.Dxf();
}

// The settings one process chooses in the settings dialog before it closes the point list.
Settings ProcessSet(const std::string& p)
{
    // For "A" this gives the delimiter A and the layers A1, A2 and A3. The sets for "A" and "B"
    // differ in every value, so one value from the wrong set is enough to show a mix.
    return {{"Delimiter", p},
            {"LayerPoint", p + "1"},
            {"LayerNumber", p + "2"},
            {"LayerHeight", p + "3"}};
}

// Makes the choices in the settings dialog and confirms them with OK, but leaves the point list
// open. The final dump is the sign that the process has come this far; the values are stored only
// when the point list closes.
std::string ChooseSettings(const Settings& s)
{
    return "OSTREL\nALL\n\n@click 203\n@select 206 " + s.at("LayerPoint") + "\n@select 205 " +
           s.at("LayerNumber") + "\n@select 207 " + s.at("LayerHeight") + "\n@type 204 " +
           s.at("Delimiter") + "\n@click 1\n@dump\n";
}

// cadhost fed through standard input, so that the test decides when the dialog closes.
class FedCadhost
{
public:
    FedCadhost(const Workspace& ws, const std::string& drawing)
    {
        m_process.setProgram(OSTREL_BIN_DIR "/cadhost");
        m_process.setArguments({"--batch", "--profile", QString::fromStdString(ws.ProfileDir()),
                                QString::fromStdString(drawing)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // A failed ASSERT leaves the test early, so a child may still run or be stopped here. The kill
    // ends a stopped process too, and the wait collects it.
    ~FedCadhost()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Stopped and continued, so that two processes take their next line at the same moment.
    void Stop() { ::kill(pid_t(m_process.processId()), SIGSTOP); }
    void Continue() { ::kill(pid_t(m_process.processId()), SIGCONT); }
    void Feed(const std::string& lines)
    {
        // No event loop runs in the test, so the wait is what moves the buffered bytes into the
        // pipe. A stopped process finds them there when it continues.
        m_process.write(lines.data(), qint64(lines.size()));
        m_process.waitForBytesWritten(5000);
    }
    // Whether standard output showed the text within the bound.
    bool AwaitOutput(const std::string& text, std::chrono::seconds bound)
    {
        // The deadline is set once, so the bound covers the whole wait however many pieces the
        // output comes in. The pieces are collected in m_out, so a text split between two reads is
        // still found.
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (m_out.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The wait also fails when the process has ended, so an early exit does not use up the
            // bound.
            if (left.count() <= 0 || !m_process.waitForReadyRead(int(left.count())))
                return m_out.find(text) != std::string::npos;
            m_out += m_process.readAllStandardOutput().toStdString();
        }
        return true;
    }
    bool Finish(std::chrono::seconds bound)
    {
        // Closing the channel gives the process the end of its input. Success means a normal exit
        // with status 0 within the bound; a crash or a timeout counts as failure.
        m_process.closeWriteChannel();
        return m_process.waitForFinished(int(bound.count() * 1000)) &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    const std::string& Out() const { return m_out; }

private:
    QProcess m_process;
    std::string m_out;
};

} // namespace

TEST(SettingsStoreRun, TwoProcessesClosingAtOnceLeaveOneProcessSet)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
    const Settings a = ProcessSet("A");
    const Settings b = ProcessSet("B");
    // Whether the two stores overlap is a matter of timing, so the race is run many times.
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        // Even attempts start from set B and odd ones from set A, so values left over from before
        // can come from either set.
        ws.StoreSettings(attempt % 2 ? a : b);
        FedCadhost first(ws, drawing);
        FedCadhost second(ws, drawing);
        first.Feed(ChooseSettings(a));
        second.Feed(ChooseSettings(b));
        // Both processes must have made their choices before they are stopped, or the closing
        // clicks would not come at the same moment.
        ASSERT_TRUE(first.AwaitOutput("\ndialog 223 ", std::chrono::seconds(30))) << first.Out();
        ASSERT_TRUE(second.AwaitOutput("\ndialog 223 ", std::chrono::seconds(30))) << second.Out();
        first.Stop();
        second.Stop();
        // The click waits in the pipe of each stopped process, so both close their dialogs, and
        // store, right after they continue.
        first.Feed("@click 2\n");
        second.Feed("@click 2\n");
        first.Continue();
        second.Continue();
        ASSERT_TRUE(first.Finish(std::chrono::seconds(30))) << first.Out();
        ASSERT_TRUE(second.Finish(std::chrono::seconds(30))) << second.Out();
        const Settings stored = ws.StoredSettings();
        // Either process may win, but the four values must come from the same one: delimiter A
        // beside layer B1 fails.
        ASSERT_TRUE(stored == a || stored == b)
            << "a mix: " << stored.at("Delimiter") << " " << stored.at("LayerPoint") << " "
            << stored.at("LayerNumber") << " " << stored.at("LayerHeight");
    }
}

TEST(SettingsStoreRun, SettingsThatCannotBeStoredAreNamedOnTheCommandLine)
{
    Workspace ws;
    // Permission checks do not hold root back, so as root the run has to change to nobody for the
    // store to fail.
    if (::geteuid() == 0) {
        if (const std::string why = testsupport::nobodyUnavailable(); !why.empty())
            GTEST_SKIP() << "running as root and cannot drop to nobody: " << why;
    }
    const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
    // Settings stored beforehand keep the warning about missing settings away, so the script needs
    // no answer for it.
    ws.StoreSettings(ProcessSet("A"));
    ws.RunAsNobody();
    const RunResult run = ws.Run(drawing, {"OSTREL", "ALL", "", "@click 2"});
    // A failed store is reported but does not turn the run into a failure.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The message names the lock and not the data file, because the lock is taken first and the
    // store ends there.
    const std::string lock = (ws.ProfileDir() / "dialogdata.ini.lock").string();
    EXPECT_NE(run.out.find("\nThe values of dialog \"ostrel\" were not stored: " + lock +
                           ": Permission denied\n"),
              std::string::npos)
        << run.out;
}

TEST(SettingsStoreRun, ADamagedValueCostsThatValueAndTheOthersAreStoredAgain)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
    std::filesystem::create_directories(ws.ProfileDir());
    const std::string ini = (ws.ProfileDir() / "dialogdata.ini").string();
    ws.WriteFile("profile/dialogdata.ini",
                 "[ostrel]\nDelimiter=\"\nLayerPoint=A1\nLayerNumber=A2\nLayerHeight=A3\n");
    const RunResult run = ws.Run(drawing, {"OSTREL", "ALL", "", "@click 2"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("\nWarning: dialog data " + ini +
                           ":2: the value of Delimiter has no closing quote; it is left out\n"),
              std::string::npos)
        << run.out;
    // The delimiter that was left out falls back to ";", while the layers A1, A2 and A3 are read
    // as they stand. Closing the dialog stores all four, which also replaces the damaged line.
    Settings expected = ProcessSet("A");
    expected["Delimiter"] = ";";
    EXPECT_EQ(ws.StoredSettings(), expected);
}
