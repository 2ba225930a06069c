// The file an export writes, by either way (the dialog's button in a cadhost run, and
// `ostrel export`): links, owner and mode kept; what cannot be replaced refused; a full file
// system, a stopped or killed export and a folder at the chooser leave the old file whole.
#include "CadhostRun.h"

#include <ProcessRun.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ostreltest;
namespace fs = std::filesystem;

// POSIX leaves this declaration to the program; Spawn reads it to pass the test's own environment
// on.
extern char** environ;

namespace {

const std::string kUserCommand = OSTREL_BIN_DIR "/ostrel";
// The same layers that Command gives as options. The dialog run has no such options, so SetUp
// stores them as settings.
const std::map<std::string, std::string> kLayers = {
    {"LayerPoint", "Punkte"}, {"LayerNumber", "Nr"}, {"LayerHeight", "Hoehe"}};

// Point i lies at (i, 2i), so swapped coordinates would show from the second point on. No header
// variables are set; the exports of such a drawing have four decimals.
std::string SurveyDxf(int points)
{
    Drawing d;
    d.Layer("Punkte").Layer("Nr").Layer("Hoehe");
    for (int i = 0; i < points; ++i)
        d.Point("Punkte", i, 2 * i)
            .Text("Nr", i, 2 * i, 0, std::to_string(i))
            .Text("Hoehe", i, 2 * i, 0, "100.25");
    return d.Dxf();
}

// The names in the folder that a write left behind.
std::vector<std::string> Leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The first text may stand anywhere in the name, the second only at its start, which is
        // what rfind with position 0 tests. Entries in subfolders are not looked at.
        if (name.find(".unfinished-") != std::string::npos || name.rfind("ostrel-", 0) == 0)
            names.push_back(name);
    }
    return names;
}

// A child process started without waiting, for the cases that stop it part way; its standard
// error goes to errPath.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& errPath = "/dev/null")
{
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e); // the first entry of a name wins for getenv
    // Both arrays hold pointers into the strings of args and environment, so environment has to be
    // complete before its pointers are taken: a later emplace_back could move the strings.
    // posix_spawn needs a null pointer at the end of each.
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // O_TRUNC empties the file for each start, so a test that spawns several times with one
    // errPath reads only the messages of the latest run.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not search PATH, so args[0] must be a
    // path.
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Callers must check for -1 before they send a signal: kill(-1, sig) goes to every process
    // that the test may signal.
    return error == 0 ? pid : -1;
}

// Waits (a few seconds at most) until the condition holds or the process has ended; the process
// stays to be reaped.
template <typename Condition> bool WaitFor(pid_t pid, Condition condition)
{
    // 20000 rounds with a sleep of 250 microseconds make 5 seconds, to which the time spent in the
    // condition is added.
    for (int i = 0; i < 20000; ++i) {
        if (condition())
            return true;
        siginfo_t info{};
        // WNOWAIT leaves the ended process for Reap, which needs its status. With WNOHANG, waitid
        // also returns 0 when nothing has ended; si_pid then stays 0, so it has to be compared.
        // The condition is asked once more because it may have come true between the last look and
        // the end of the process.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return condition();
        ::usleep(250);
    }
    return false;
}

// Gives the status as a shell does: a child killed by SIGTERM (15) yields 143. A child that
// catches the signal and exits with 143 looks the same, so callers cannot tell the two apart.
int Reap(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Whether a process of this name holds this text in its command line.
bool ProcessRunsWith(const std::string& text)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        // The kernel separates the arguments in cmdline with NUL bytes, so a text that spans two
        // arguments must hold a NUL between them. The check of comm keeps out other programs that
        // have the text among their arguments.
        const std::string cmdline = testsupport::readFile(entry.path() / "cmdline");
        if (cmdline.find(text) != std::string::npos &&
            testsupport::readFile(entry.path() / "comm").rfind("cadhost", 0) == 0)
            return true;
    }
    return false;
}

// Runs one drawing through both ways of exporting, Command and Dialog, so that a test can hold
// them to the same result. Both find the same layers and must produce m_expected from m_drawing.
class ExportTarget : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ws.StoreSettings(kLayers);
        m_drawing = m_ws.WriteFile("survey.dxf", SurveyDxf(3));
        // Row i is the number, an empty field, x = i, y = 2i and the height text; for i = 2 that
        // gives 2;;2.0000;4.0000;100.25.
        m_expected = "0;;0.0000;0.0000;100.25\r\n1;;1.0000;2.0000;100.25\r\n"
                     "2;;2.0000;4.0000;100.25\r\n";
    }
    // An empty drawing stands for the fixture's own m_drawing. The target is passed on as it is,
    // and nothing here answers a question about an existing file.
    RunResult Command(const std::string& out, const std::string& drawing = {}) const
    {
        return m_ws.RunProgram({kUserCommand, "export", drawing.empty() ? m_drawing : drawing, "-o",
                                out, "--point-layer", "Punkte", "--number-layer", "Nr",
                                "--height-layer", "Hoehe"},
                               {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string()});
    }
    // The dialog's export button; afterFile answers what opens after the chooser.
    RunResult Dialog(const std::string& out, const std::vector<std::string>& afterFile) const
    {
        std::vector<std::string> script = {"OSTREL", "ALL", "", "@click 201", "@file " + out};
        script.insert(script.end(), afterFile.begin(), afterFile.end());
        script.push_back("@click 2");
        return m_ws.Run(m_drawing, script);
    }

    Workspace m_ws;
    std::string m_drawing;
    std::string m_expected;
};

} // namespace

TEST_F(ExportTarget, ALinkedTargetGetsTheExportAndKeepsItsLinksOwnerAndMode)
{
    // Each way works in a folder of its own, so the second round starts from an "old" file again
    // and not from the first round's export.
    for (const bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "dialog" : "command line");
        const std::string folder = m_ws.Path(dialog ? "d" : "c").string();
        fs::create_directories(folder);
        const std::string real =
            m_ws.WriteFile((dialog ? "d" : "c") + std::string("/real.txt"), "old\r\n");
        const std::string link = folder + "/link.txt";
        const std::string second = folder + "/second.txt";
        // The link's target is relative and so is resolved from the link's folder, not from the
        // working directory of the export.
        fs::create_symlink("real.txt", link);
        // The second name shows whether the file itself was written: had a new file been renamed
        // over real.txt, second.txt would still read "old" and the link count would be 1.
        fs::create_hard_link(real, second);
        fs::permissions(real, fs::perms{0640});
        const bool root = ::geteuid() == 0;
        // Only root may give a file to another user, so the check of the owner is left out for
        // everyone else.
        if (root) {
            ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
        }
        const RunResult run = dialog ? Dialog(link, {"@answer yes"}) : Command(link);
        ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
        // A rename onto the link's own path would have put a regular file in its place.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(Workspace::ReadFile(real), m_expected);
        EXPECT_EQ(Workspace::ReadFile(second), m_expected);
        EXPECT_EQ(fs::hard_link_count(real), 2u);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(real.c_str(), &st), 0);
        // The mask drops the file type bits of st_mode and keeps the permissions together with the
        // set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(st.st_uid, 65534u);
        }
        EXPECT_TRUE(Leftovers(folder).empty());
    }
}

TEST_F(ExportTarget, WhatCannotBeReplacedIsRefusedAndStaysAsItWas)
{
    // Nothing reads from this FIFO, so an export that simply opened it for writing would block;
    // the refusal has to come from a look at the file type.
    const std::string fifo = m_ws.Path("pipe.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string flocked = m_ws.WriteFile("flocked.txt", "held\r\n");
    const std::string recordLocked = m_ws.WriteFile("recordlocked.txt", "held\r\n");
    // A flock lock belongs to the open descriptor and lasts until that is closed at the end of the
    // test. Unlike the record lock below, it can be exclusive on a descriptor opened only for
    // reading.
    const int holder = ::open(flocked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // A record lock: the export runs in a child process, for which this one is another program.
    const int recordHolder = ::open(recordLocked.c_str(), O_RDWR);
    struct flock lock
    {
    };
    // The empty braces leave l_start and l_len at 0, which locks from the start of the file to its
    // end, however long it is.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A process loses its record locks on a file as soon as it closes any descriptor for it. The
    // test must therefore not read recordlocked.txt before the loop is done, or the export would
    // find it unlocked.
    ASSERT_EQ(::fcntl(recordHolder, F_SETLK, &lock), 0);
    // The cause is the number that the dialog's message box shows. For the FIFO it appears only
    // there; the command line names it for the locked files alone.
    struct Case
    {
        std::string path;
        std::string why;
        int cause;
    } cases[] = {
        {fifo, "it is not a regular file (a FIFO, a device or a socket)", 5},
        {flocked, "another program holds it locked (sharing violation, cause 11)", 11},
        {recordLocked, "another program holds it locked (sharing violation, cause 11)", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RunResult command = Command(c.path);
        EXPECT_EQ(command.exitStatus, 1) << command.out << command.err;
        EXPECT_EQ(command.err, "ostrel export: cannot write " + c.path + ": " + c.why +
                                   "; it is left as it was\n");
        // The first answer confirms the existing file, the second closes the message box about the
        // failure. The run itself ends with 0, since the refusal is shown in the dialog and the
        // script goes on.
        const RunResult dialog = Dialog(c.path, {"@answer yes", "@answer ok"});
        EXPECT_EQ(dialog.exitStatus, 0) << dialog.out << dialog.err;
        // The whole message box text, between the answer to the question and its own answer.
        EXPECT_NE(dialog.out.find("\n@answer yes\n" + c.path +
                                  "\nkann nicht geöffnet werden,\nFehler: " +
                                  std::to_string(c.cause) + "\n@answer ok\n"),
                  std::string::npos)
            << dialog.out;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Workspace::ReadFile(flocked), "held\r\n");
    EXPECT_EQ(Workspace::ReadFile(recordLocked), "held\r\n");
    EXPECT_TRUE(Leftovers(m_ws.Path("")).empty());
    ::close(holder);
    ::close(recordHolder);
}

TEST_F(ExportTarget, AReadOnlyTargetIsRefusedOnTheCommandLine)
{
    // Permission bits do not hold root back, so as root the test makes sense only if the export
    // can run as nobody. Both helpers return an empty string on success and otherwise the reason
    // for the skip.
    if (::geteuid() == 0) {
        if (const std::string why = testsupport::nobodyUnavailable(); !why.empty())
            GTEST_SKIP() << "running as root and cannot drop to nobody: " << why;
        if (const std::string why = m_ws.RunAsNobody(); !why.empty())
            GTEST_SKIP() << "running as root and nobody cannot run cadhost: " << why;
    }
    const std::string readOnly = m_ws.WriteFile("readonly.txt", "kept\r\n");
    fs::permissions(readOnly, fs::perms{0444});
    // A user with extra privileges may write in spite of mode 0444. Root is left out of this
    // probe, as it could open the file in any case.
    if (::geteuid() != 0 && testsupport::openableForWriting(readOnly))
        GTEST_SKIP() << "this user may write a read-only file";
    const RunResult run = m_ws.RunProgram(
        {m_ws.Path("bin/ostrel").string(), "export", m_drawing, "-o", readOnly, "--point-layer",
         "Punkte", "--number-layer", "Nr", "--height-layer", "Hoehe"},
        {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string(), "TMPDIR=/tmp"});
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "ostrel export: cannot write " + readOnly +
                           ": permission denied; the file or its folder is read-only; it is left "
                           "as it was\n");
    EXPECT_EQ(Workspace::ReadFile(readOnly), "kept\r\n");

    // A folder of many exports that cannot be written is named before any drawing is read.
    const std::string folder = m_ws.Path("exporte").string() + "/";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms{0555});
    const std::string other = m_ws.WriteFile("other.dxf", SurveyDxf(1));
    const RunResult many = m_ws.RunProgram(
        {m_ws.Path("bin/ostrel").string(), "export", m_drawing, other, "-o", folder,
         "--point-layer", "Punkte", "--number-layer", "Nr", "--height-layer", "Hoehe"},
        {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string(), "TMPDIR=/tmp"});
    // Here the status is 2, not the 1 of the single file above, because the whole request is
    // turned down before an export starts.
    EXPECT_EQ(many.exitStatus, 2) << many.out << many.err;
    EXPECT_EQ(many.err, "ostrel export: cannot write the exports into " + folder +
                            ": permission denied; the folder is read-only\n");
}

TEST_F(ExportTarget, AFullFileSystemLeavesTheOldFileWhole)
{
    const fs::path mount = m_ws.Path("small");
    fs::create_directories(mount);
    // Mounting needs privileges that a usual test run lacks, hence a skip and not a failure.
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    // The destructor unmounts on every way out of the test body, before the fixture's workspace
    // goes. MNT_DETACH takes the mount out of the tree even if something still uses it.
    struct Unmount
    {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mount};
    // The drawing lies outside the small file system, so only the old file and the export take
    // space there. The 2000 rows from 1000 on have 34 bytes each, 68000 in all, which is more than
    // the 65536 bytes of the whole mount.
    const std::string drawing = m_ws.WriteFile("large.dxf", SurveyDxf(3000));
    const std::string out = (mount / "punkte.txt").string();
    testsupport::writeFile(out, std::string(20000, 'k'));
    const RunResult run = Command(out, drawing);
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "ostrel export: cannot write " + out +
                           ": the file system is full; it is left as it was\n");
    EXPECT_EQ(Workspace::ReadFile(out), std::string(20000, 'k'));
    EXPECT_TRUE(Leftovers(mount).empty());
}

// The copy of the settings that cadhost works on lies in the runtime folder; it goes too.
TEST_F(ExportTarget, AStoppedCommandStopsCadhostAndLeavesNothingBehind)
{
    const std::string drawing = m_ws.WriteFile("large.dxf", SurveyDxf(20000));
    // Separate folders for temporary files and for the runtime data let the checks below tell
    // where something was left.
    const fs::path tmp = m_ws.Path("tmp");
    const fs::path runtime = m_ws.Path("runtime");
    fs::create_directories(tmp);
    fs::create_directories(runtime);
    const std::string out = m_ws.WriteFile("punkte.txt", "kept\r\n");
    const std::string errors = m_ws.Path("errors").string();
    const struct
    {
        int sig;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    // The rounds share the target, the folders and the errors file, so the target is reset each
    // time and Spawn empties the errors file.
    for (const auto& [sig, name] : signals) {
        SCOPED_TRACE(name);
        testsupport::writeFile(out, "kept\r\n"); // an earlier round may have written it
        const pid_t pid =
            Spawn({kUserCommand, "export", drawing, "-o", out, "--point-layer", "Punkte",
                   "--number-layer", "Nr", "--height-layer", "Hoehe"},
                  {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string(), "TMPDIR=" + tmp.string(),
                   "XDG_RUNTIME_DIR=" + runtime.string(), "QT_QPA_PLATFORM=offscreen"},
                  errors);
        // Without this stop, the kill below would be sent to pid -1, that is, to every process
        // within reach.
        ASSERT_GT(pid, 0);
        // Stopped once cadhost runs, with its profile in the runtime folder.
        const std::string profileArgument = std::string("--profile") + '\0' + runtime.string();
        // The result is not checked: the export may end before cadhost is seen, and the checks
        // below accept a finished run as well as a stopped one.
        WaitFor(pid, [&] { return ProcessRunsWith(profileArgument); });
        ::kill(pid, sig);
        const int status = Reap(pid);
        // The signal can arrive when the export is already done, so 0 is accepted besides 128 plus
        // the signal, such as 143 for SIGTERM.
        EXPECT_TRUE(status == 128 + sig || status == 0) << status;
        EXPECT_FALSE(ProcessRunsWith(tmp.string()));
        EXPECT_TRUE(Leftovers(tmp).empty());
        EXPECT_TRUE(Leftovers(runtime).empty());
        EXPECT_TRUE(Leftovers(m_ws.Path("")).empty());
        const std::string now = Workspace::ReadFile(out);
        const bool kept = now == "kept\r\n";
        // The target is either the old text or the export with all its 20000 line ends; any other
        // count means that a partly written file took its place.
        EXPECT_TRUE(kept || Count(now, "\r\n") == 20000) << now.size();
        // A stop that came before the export ended says so, as the shell's status does, and
        // what became of the file.
        if (status == 128 + sig) {
            EXPECT_EQ(Workspace::ReadFile(errors),
                      "ostrel export: stopped by " + std::string(name) + "; " + out +
                          (kept ? " is left as it was\n" : " was written before the stop\n"));
        }
    }
}

// A stop that comes once cadhost has written the export says that the file was written, not that
// it is left as it was. The command runs beside a cadhost that writes the export and its record
// and then waits to be stopped, so that the stop falls after the write every time.
TEST_F(ExportTarget, AStopAfterTheExportIsWrittenSaysSo)
{
    // The command is copied, not linked, so that it really lies in the folder with the cadhost
    // script written below; a link that is followed would lead back to the real cadhost. The other
    // two helpers are only linked.
    const fs::path bin = m_ws.Path("bin");
    fs::create_directories(bin);
    fs::copy_file(kUserCommand, bin / "ostrel");
    fs::permissions(bin / "ostrel", fs::perms::owner_all, fs::perm_options::add);
    for (const char* helper : {"ostrel.arx", "ostrel_settings"})
        fs::create_symlink(fs::path(OSTREL_BIN_DIR) / helper, bin / helper);
    // The script creates this file last, after the export and the report, so once it exists both
    // are complete and the signal can be sent.
    const std::string written = m_ws.Path("written").string();
    // The raw string needs the delimiter sh, because the sed expression contains a parenthesis
    // followed by a quote, which would end a plain one. The report says bytes=5 for the three
    // letters, CR and LF. With exec, sleep takes over the shell's process, so a signal to that
    // process reaches sleep directly.
    m_ws.WriteFile("bin/cadhost", R"sh(#!/bin/sh
while [ $# -gt 0 ]; do
    case $1 in
    --script) script=$2; shift ;;
    --report) report=$2; shift ;;
    esac
    shift
done
out=$(sed -n 's/^@file "\(.*\)"$/\1/p' "$script")
printf 'new\r\n' >"$out"
echo "file written \"$out\" bytes=5" >"$report"
: >)sh" + written + R"sh(
exec sleep 30
)sh");
    fs::permissions(bin / "cadhost", fs::perms::owner_all, fs::perm_options::add);
    const std::string out = m_ws.WriteFile("punkte.txt", "kept\r\n");
    const std::string errors = m_ws.Path("errors").string();
    const pid_t pid =
        Spawn({(bin / "ostrel").string(), "export", m_drawing, "-o", out, "--point-layer", "Punkte",
               "--number-layer", "Nr", "--height-layer", "Hoehe"},
              {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string()}, errors);
    ASSERT_GT(pid, 0);
    // Here the wait must succeed, unlike in the test with the three signals: a stop before the
    // write would give the other message.
    ASSERT_TRUE(WaitFor(pid, [&] { return fs::exists(written); }));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Reap(pid), 128 + SIGTERM);
    EXPECT_EQ(Workspace::ReadFile(errors),
              "ostrel export: stopped by SIGTERM; " + out + " was written before the stop\n");
    EXPECT_EQ(Workspace::ReadFile(out), "new\r\n");
}

TEST_F(ExportTarget, AKilledDialogExportLeavesTheOldFileAndItsLeftoverGoesLater)
{
    const std::string drawing = m_ws.WriteFile("large.dxf", SurveyDxf(20000));
    // The target has a folder to itself, so a leftover found there can only come from this export.
    const fs::path folder = m_ws.Path("out");
    fs::create_directories(folder);
    const std::string out = (folder / "punkte.txt").string();
    // The same steps as in Dialog, written out because this cadhost is started with Spawn, which
    // does not wait for its end.
    const std::string script = m_ws.WriteFile("kill.scr", "OSTREL\nALL\n\n@click 201\n@file " +
                                                              out + "\n@answer yes\n@click 2\n");
    testsupport::writeFile(out, "kept\r\n");
    const pid_t pid = Spawn({OSTREL_BIN_DIR "/cadhost", "--batch", "--profile",
                             m_ws.ProfileDir().string(), "--script", script, drawing},
                            {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(pid, 0);
    // Killed while its temporary file is there, if the write is caught part way.
    WaitFor(pid, [&] { return !Leftovers(folder).empty(); });
    ::kill(pid, SIGKILL);
    // Waiting for the end makes sure that nothing writes to the folder any more when the target is
    // read. The status is ignored, as the process may have finished before the kill.
    Reap(pid);
    const std::string now = Workspace::ReadFile(out);
    EXPECT_TRUE(now == "kept\r\n" || Count(now, "\r\n") == 20000) << now.size();
    // The next export into the folder removes what the killed one left.
    const RunResult run = Command((folder / "other.txt").string());
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    // The later export writes other.txt, not punkte.txt, so the cleanup must cover leftovers of
    // other targets in the same folder.
    EXPECT_TRUE(Leftovers(folder).empty());
}

TEST_F(ExportTarget, AFolderTypedAtTheFileChooserIsRefusedAsAFolder)
{
    const fs::path folder = m_ws.Path("ziel");
    fs::create_directories(folder);
    for (const std::string& typed : {folder.string(), folder.string() + "/"}) {
        SCOPED_TRACE(typed);
        // No answers are passed, because the run already fails at the "@file" line. The message
        // quotes the text as typed but names the folder without its slash.
        const RunResult run = Dialog(typed, {});
        EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
        EXPECT_EQ(run.err, "cadhost: " + m_ws.Path("survey.dxf").string() +
                               ": warning: no $DWGCODEPAGE, text read as the default code page\n"
                               "cadhost: " +
                               m_ws.Path("script.txt").string() + ":5: cannot apply \"@file " +
                               typed + "\": " + folder.string() + " is a folder\n");
        // No file may appear beside the folder either, under its name with .txt added.
        EXPECT_FALSE(fs::exists(folder.string() + ".txt"));
    }
}

TEST_F(ExportTarget, TheDrawingItselfIsNeverTheOutput)
{
    const std::string drawing = m_drawing;
    const std::string dxf = Workspace::ReadFile(drawing);
    const std::string link = m_ws.Path("link.dxf").string();
    const std::string hardLink = m_ws.Path("hard.dxf").string();
    fs::create_symlink(drawing, link);
    fs::create_hard_link(drawing, hardLink);
    // A drawing named like an export, in the folder that gets the exports.
    fs::create_directories(m_ws.Path("exporte"));
    // In a folder, an export takes its drawing's name with the ending .txt, so the export of
    // plan.txt would land on plan.txt itself.
    const std::string asExport = m_ws.WriteFile("exporte/plan.txt", dxf);
    struct Case
    {
        const char* name;
        std::vector<std::string> drawings;
        std::string out;
        std::string message;
    } cases[] = {
        {"the same name", {drawing}, drawing, drawing + " is the drawing " + drawing},
        {"a symbolic link", {drawing}, link, link + " is the drawing " + drawing},
        {"a hard link", {drawing}, hardLink, hardLink + " is the drawing " + drawing},
        {"one of many",
         {drawing, asExport},
         m_ws.Path("exporte/").string(),
         m_ws.Path("exporte/").string() + "plan.txt is the drawing " + asExport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {kUserCommand, "export"};
        args.insert(args.end(), c.drawings.begin(), c.drawings.end());
        args.insert(args.end(), {"-o", c.out});
        const RunResult run =
            m_ws.RunProgram(args, {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string()});
        EXPECT_EQ(run.exitStatus, 2) << run.out << run.err;
        EXPECT_EQ(run.err, "ostrel export: the output " + c.message + "; nothing written\n");
        // Both drawings are compared after each case, since the links reach the same file as
        // survey.dxf and a write through them would change it.
        EXPECT_EQ(Workspace::ReadFile(drawing), dxf);
        EXPECT_EQ(Workspace::ReadFile(asExport), dxf);
    }
}

TEST_F(ExportTarget, AnOutputThatCannotBeWrittenIsNamedWithItsReason)
{
    const std::string file = m_ws.WriteFile("afile", "kept\r\n");
    const std::string other = m_ws.WriteFile("other.dxf", SurveyDxf(1));
    const std::string lineBreak = m_ws.WriteFile("new\nline.dxf", SurveyDxf(1));
    const std::string folder = m_ws.Path("outs").string();
    // A target that ends in a slash counts as a folder even for a single drawing. Status 2 goes
    // with requests turned down as a whole, 1 with a failure of the one export. Names that cannot
    // be printed plainly appear in the shell's $'...' form: the byte 0xfc becomes \374 in octal, a
    // line break \n.
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string err;
        std::string out;
    } cases[] = {
        {"many into a file",
         {m_drawing, other, "-o", file},
         {},
         2,
         "ostrel export: cannot write the exports into " + file + ": it is a file, not a folder\n",
         ""},
        {"many into a file named as a folder",
         {m_drawing, "-o", file + "/"},
         {},
         2,
         "ostrel export: cannot write the exports into " + file + "/: it is a file, not a folder\n",
         ""},
        {"many into a folder below a file",
         {m_drawing, "-o", file + "/sub/"},
         {},
         2,
         "ostrel export: cannot make the folder " + file +
             "/sub/: a part of its path is a file, not a folder\n",
         ""},
        {"many into a folder that cannot be made",
         {m_drawing, other, "-o", "/proc/exporte/"},
         {},
         2,
         "ostrel export: cannot make the folder /proc/exporte/: files cannot be created in its "
         "folder\n",
         ""},
        {"a file as a folder",
         {m_drawing, "-o", file + "/x.txt"},
         {},
         1,
         "ostrel export: cannot write " + file +
             "/x.txt: a part of its path is a file, not a folder; nothing written\n",
         ""},
        {"a folder without new files",
         {m_drawing, "-o", "/proc/x.txt"},
         {},
         1,
         "ostrel export: cannot write /proc/x.txt: files cannot be created in its folder; nothing "
         "written\n",
         ""},
        {"no temporary folder",
         {m_drawing, "-o", m_ws.Path("t.txt").string()},
         {"TMPDIR=/nonexistent"},
         1,
         "ostrel export: cannot make a working folder in /nonexistent (TMPDIR): No such file or "
         "directory\n",
         ""},
        {"a name that is not UTF-8",
         {m_drawing, "-o", m_ws.Path("M\xfcller.txt").string()},
         {},
         2,
         "ostrel export: cannot write $'" + m_ws.Path("M").string() +
             "\\374ller.txt': its name is not valid UTF-8, the host's code page; nothing written\n",
         ""},
        {"a drawing name with a line break",
         {lineBreak, "-o", folder + "/"},
         {},
         2,
         "",
         "ostrel export: cannot write $'" + folder +
             "/new\\nline.txt': its name holds a line break; nothing written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {kUserCommand, "export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(),
                    {"--point-layer", "Punkte", "--number-layer", "Nr", "--height-layer", "Hoehe"});
        std::vector<std::string> env = c.env;
        env.push_back("XDG_CONFIG_HOME=" + m_ws.Path("xdg").string());
        const RunResult run = m_ws.RunProgram(args, env);
        EXPECT_EQ(run.exitStatus, c.status) << run.out << run.err;
        EXPECT_EQ(run.err, c.err);
        // In the last case the message is expected on standard output and standard error stays
        // empty, so both streams are compared every time.
        EXPECT_EQ(run.out, c.out);
    }
    // Several cases use this file as a folder or as part of a path; none of them may have replaced
    // it.
    EXPECT_EQ(Workspace::ReadFile(file), "kept\r\n");
}
