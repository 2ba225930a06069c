// The dialog data store: any string round-trips, absent keys are reported, dialogs are separate,
// the values survive a new store object (as across two cadhost runs), files written before read
// the same, damage costs one value, and a lock or file that cannot be had never holds the caller.
#include <ProcessRun.h>
#include <acui/DialogData.h>
#include <adui.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DialogData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/acui_data_XXXXXX";
        m_dir = ::mkdtemp(pattern);
        acui::setProfileDir(m_dir);
    }
    void TearDown() override
    {
        acui::setProfileDir("");
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs the step in a child process that SIGALRM ends after the bound, so that a step that hangs
// fails the test instead of holding it; the step's text comes back, or "timed out".
std::string withinSeconds(unsigned bound, const std::function<std::string()>& step)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(bound);
        const std::string text = step();
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return "timed out";
    return text;
}

std::string storeOstrel(const acui::DialogValues& values)
{
    const std::string error = acui::storeDialogValues("ostrel", values);
    return error.empty() ? "stored" : error;
}

class Dialog : public CAdUiDialog
{
public:
    Dialog() : CAdUiDialog(1) {}
};

} // namespace

TEST_F(DialogData, ValuesRoundTripUnchanged)
{
    const char* values[] = {"",
                            " ",
                            "  a  ",
                            ";",
                            ",",
                            "a, b",
                            "\t",
                            "tab\tinside",
                            "Höhe ÄÖÜß",
                            "@value",
                            "\"quoted\"",
                            "back\\slash",
                            "line\nbreak",
                            "#comment",
                            "[group]",
                            "\xff\xfe bytes"};
    for (const char* v : values) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(acui::writeDialogData("ostrel", "Delimiter", v));
        auto read = acui::readDialogData("ostrel", "Delimiter");
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, v);
    }
}

// A value is written as text only when it is well-formed UTF-8; anything else goes as bytes, so
// that the file stays readable and the value comes back byte for byte.
TEST_F(DialogData, OnlyWellFormedUtf8IsStoredAsText)
{
    struct Case
    {
        const char* value;
        bool text;
    };
    const Case cases[] = {{"\xe2\x82\xac", true},      // U+20AC
                          {"\xf0\x9f\x98\x80", true},  // U+1F600
                          {"\xef\xbf\xbe", true},      // U+FFFE, a noncharacter
                          {"\xed\xa0\x80", false},     // a surrogate
                          {"\xc0\x80", false},         // an overlong NUL
                          {"\xe0\x80\xaf", false},     // an overlong slash
                          {"\xf4\x90\x80\x80", false}, // past U+10FFFF
                          {"\xe2\x82", false},         // cut short
                          {"a\xc3", false},            // cut short at the end
                          {"\x80", false}};            // a lone continuation byte
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.value)));
        ASSERT_TRUE(acui::writeDialogData("ostrel", "Delimiter", c.value));
        EXPECT_EQ(readText(acui::dialogDataFile()).find("@ByteArray") == std::string::npos, c.text);
        EXPECT_EQ(acui::readDialogData("ostrel", "Delimiter").value_or("absent"), c.value);
    }
}

TEST_F(DialogData, AbsentKeysAndSeparateDialogs)
{
    EXPECT_FALSE(acui::readDialogData("ostrel", "LayerPoint").has_value());
    ASSERT_TRUE(acui::writeDialogData("ostrel", "LayerPoint", "Punkte"));
    ASSERT_TRUE(acui::writeDialogData("other/name", "LayerPoint", "x"));
    EXPECT_EQ(acui::readDialogData("ostrel", "LayerPoint").value(), "Punkte");
    EXPECT_EQ(acui::readDialogData("other/name", "LayerPoint").value(), "x");
    EXPECT_FALSE(acui::readDialogData("ostrel", "layerpoint2").has_value());
    EXPECT_TRUE(std::filesystem::exists(acui::dialogDataFile()));
}

TEST_F(DialogData, TheDialogClassKeepsTheValueWhenTheKeyIsAbsent)
{
    Dialog d;
    d.SetDialogName("ostrel");
    CString value = ";";
    EXPECT_FALSE(d.GetDialogData("Delimiter", value));
    EXPECT_EQ(value, ";");
    EXPECT_TRUE(d.SetDialogData("Delimiter", ""));
    EXPECT_TRUE(d.GetDialogData("Delimiter", value));
    EXPECT_EQ(value, "");
}

TEST_F(DialogData, TheDialogStoresItsValuesTogetherWhenItGoes)
{
    {
        Dialog d;
        d.SetDialogName("ostrel");
        d.SetDialogData("Delimiter", ",");
        d.SetDialogData("LayerPoint", "P");
        EXPECT_FALSE(std::filesystem::exists(acui::dialogDataFile()));
    }
    Dialog again;
    again.SetDialogName("ostrel");
    CString delimiter, layer;
    EXPECT_TRUE(again.GetDialogData("Delimiter", delimiter));
    EXPECT_TRUE(again.GetDialogData("LayerPoint", layer));
    EXPECT_EQ(delimiter, ",");
    EXPECT_EQ(layer, "P");
}

// The file as the store wrote it before, through QSettings: names escaped twice, values quoted
// only where needed, '@' doubled, bytes that are not UTF-8 as a byte array.
TEST_F(DialogData, FilesWrittenBeforeReadTheSame)
{
    writeText(acui::dialogDataFile(), "[%General]\nE=g\n\n"
                                      "[ostrel]\n"
                                      "A=@@at\n"
                                      "B=\" sp \"\n"
                                      "C=H\xc3\xb6he\\t\\x1\\x61\\\"q\\\\\n"
                                      "D=@ByteArray(\\xff\\xfe\\x61)\n"
                                      "Euro=\\x20ac\\x1f600\\o\n"
                                      "Delimiter=\";\"\n"
                                      "E=\"a,b=c\"\n\n"
                                      "[other%252Fname%7E%2525]\n"
                                      "La%2520yer=x\n");
    const acui::DialogDataRead read = acui::readDialogValues("ostrel");
    EXPECT_TRUE(read.warnings.empty());
    const acui::DialogValues expected = {{"A", "@at"},
                                         {"B", " sp "},
                                         {"C", "H\xc3\xb6he\t\x01"
                                               "a\"q\\"},
                                         {"D", "\xff\xfe"
                                               "a"},
                                         {"Delimiter", ";"},
                                         {"E", "a,b=c"},
                                         {"Euro", "\xe2\x82\xac\xf0\x9f\x98\x80o"}};
    EXPECT_EQ(read.values, expected);
    EXPECT_EQ(acui::readDialogData("other/name~%", "La yer").value_or("absent"), "x");
    EXPECT_EQ(acui::readDialogData("General", "E").value_or("absent"), "g");
}

TEST_F(DialogData, ADamagedValueIsLeftOutAloneWithAWarning)
{
    const std::string path = acui::dialogDataFile();
    writeText(path, "[ostrel]\nDelimiter=\"\nLayerPoint=Punkte\nLayerHeight=\"Hoehe\\\n"
                    "broken line\nLayerNumber=\"PunktNr\"\n");
    const acui::DialogDataRead read = acui::readDialogValues("ostrel");
    EXPECT_EQ(read.values,
              (acui::DialogValues{{"LayerPoint", "Punkte"}, {"LayerNumber", "PunktNr"}}));
    const std::vector<std::string> warnings = {
        path + ":2: the value of Delimiter has no closing quote; it is left out",
        path + ":4: the value of LayerHeight ends in a lone backslash; it is left out",
        path + ":5: \"broken line\" is no KEY=VALUE; it is left out"};
    EXPECT_EQ(read.warnings, warnings);
}

// Storing replaces the keys it sets, adds the others at the end of their group, and keeps every
// other line as it stands: comments, blank lines, other groups, hand-written spellings.
TEST_F(DialogData, StoringKeepsEveryOtherLineAsItStands)
{
    const std::string path = acui::dialogDataFile();
    const std::string before = "; kept comment\r\n"
                               "[window]\r\n"
                               "Geometry = @ByteArray(\\x1) \r\n"
                               "\n"
                               "[ostrel]\n"
                               "Delimiter=\"\n"
                               "Other = hand written\n"
                               "Delimiter=;\n"
                               "\n"
                               "[zeta]\n"
                               "z=1";
    writeText(path, before);
    ASSERT_EQ(storeOstrel({{"Delimiter", ","}, {"LayerPoint", "P"}}), "stored");
    EXPECT_EQ(readText(path), "; kept comment\r\n"
                              "[window]\r\n"
                              "Geometry = @ByteArray(\\x1) \r\n"
                              "\n"
                              "[ostrel]\n"
                              "Delimiter=\",\"\n"
                              "Other = hand written\n"
                              "LayerPoint=\"P\"\n"
                              "\n"
                              "[zeta]\n"
                              "z=1\n");
    ASSERT_EQ(acui::storeDialogValues("new group", {{"k", "v"}}), "");
    EXPECT_TRUE(readText(path).ends_with("z=1\n\n[new%2520group]\nk=\"v\"\n"));
}

// A lock file left by a process that is gone (empty, or its lock dropped with the process)
// never stalls the store; a live holder makes it give up after its bounded wait.
TEST_F(DialogData, TheLockIsTakenWithABoundedWait)
{
    const std::string lockPath = acui::dialogDataFile() + ".lock";
    writeText(lockPath, "");
    EXPECT_EQ(withinSeconds(5, [] { return storeOstrel({{"Delimiter", "1"}}); }), "stored");

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
        ::flock(fd, LOCK_EX);
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(withinSeconds(5,
                            [] {
                                return storeOstrel({{"Delimiter", "2"}});
                            }),
              lockPath + ": another process holds the lock for longer than 2000 ms");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(withinSeconds(5, [] { return storeOstrel({{"Delimiter", "3"}}); }), "stored");
    EXPECT_EQ(acui::readDialogData("ostrel", "Delimiter").value_or("absent"), "3");
    EXPECT_FALSE(std::filesystem::exists(lockPath));
}

// A folder where the lock goes, or a pipe or a folder where the file goes, is named at once.
TEST_F(DialogData, WhatIsNotARegularFileIsRefusedAtOnce)
{
    const std::string path = acui::dialogDataFile();
    const struct
    {
        const char* name;
        std::function<void()> make;
        std::string where;
    } cases[] = {
        {"folder as lock", [&] { std::filesystem::create_directory(path + ".lock"); },
         path + ".lock: Is a directory"},
        {"pipe as file", [&] { ::mkfifo(path.c_str(), 0644); }, path + ": not a regular file"},
        {"folder as file", [&] { std::filesystem::create_directory(path); },
         path + ": not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        c.make();
        EXPECT_EQ(withinSeconds(5, [] { return storeOstrel({{"Delimiter", ";"}}); }), c.where);
        if (c.where.starts_with(path + ":")) {
            const acui::DialogDataRead read = acui::readDialogValues("ostrel");
            EXPECT_EQ(read.warnings, std::vector<std::string>{c.where});
        }
    }
}

// A write that fails (the file-size limit stands in for a full disk) and a file the user may not
// write are named with the file and the cause, and the stored values stay as they were.
TEST_F(DialogData, WhatCannotBeStoredIsNamedAndTheFileStaysWhole)
{
    const std::string path = acui::dialogDataFile();
    ASSERT_EQ(storeOstrel({{"Delimiter", ";"}, {"LayerPoint", std::string(100, 'P')}}), "stored");
    const std::string before = readText(path);
    std::filesystem::permissions(m_dir, std::filesystem::perms{0777});
    const std::string nobody = ::geteuid() == 0 ? testsupport::nobodyUnavailable() : "not root";
    const struct
    {
        const char* name;
        bool asNobody;
        std::string message;
    } cases[] = {
        {"full", false, path + ": File too large"},
        {"read-only", true, path + ": Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asNobody && !nobody.empty()) {
            std::printf("skipped: %s\n", nobody.c_str());
            continue;
        }
        const std::string result = withinSeconds(5, [&] {
            if (c.asNobody) {
                if (const std::string why = testsupport::dropToNobody(); !why.empty())
                    return why;
            } else {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{before.size(), before.size()};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            return storeOstrel({{"LayerPoint", std::string(200, 'Q')}});
        });
        EXPECT_EQ(result, c.message);
        EXPECT_EQ(readText(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"dialogdata.ini"});
}
