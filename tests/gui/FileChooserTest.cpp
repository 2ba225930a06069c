// The file chooser behind GetSaveFileNameA and CFileDialog: answer, cancel, completion of the
// extension from the filter, and the question before an existing file is replaced.
#include "GuiSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace guitest;

namespace {

// mkdtemp fills in the six X of the pattern in place, so the pattern has to be a writable array
// and not a pointer to a literal. The result is copied into a std::string before that local array
// goes away.
std::string tempDir()
{
    char pattern[] = "/tmp/mfc_chooser_XXXXXX";
    return ::mkdtemp(pattern);
}

class CCountingDialog : public CFileDialog
{
public:
    CCountingDialog() : CFileDialog(FALSE, "", "", 0, "Text - Dateien (*.txt)|*.txt|") {}
    int m_checks = 0;
    int m_inits = 0;
    BOOL m_reject = FALSE;

protected:
    void OnInitDone() override { ++m_inits; }
    BOOL OnFileNameOK() override
    {
        // Works once per setting: std::exchange hands back the old value and clears it. With
        // m_reject TRUE the first check returns TRUE, which refuses the name, and the second
        // returns FALSE, which lets the next name through.
        ++m_checks;
        return std::exchange(m_reject, FALSE);
    }
};

// Notes the type list of the chooser that waits (shown once a picture is asked for), then
// answers it from the script.
class FilterListDriver : public ScriptDriver
{
public:
    QStringList shown;
    std::string picture = tempDir() + "/chooser.png";
    void runModal() override
    {
        EXPECT_TRUE(mfc::applyOperatorLine("@shot " + picture).ok);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* chooser = qobject_cast<QFileDialog*>(widget); chooser && chooser->isVisible())
                shown = chooser->nameFilters();
        }
        // The base loop comes last because its "@file cancel" line ends the chooser; after that
        // there would be no visible chooser to read the filters from.
        ScriptDriver::runModal();
    }
};

} // namespace

TEST(FileChooser, TheTypeListShowsEachFiltersPatternsOnce)
{
    struct Case
    {
        const char* filter;
        const char* shown;
    };
    // The patterns are added only where the label does not already end with them. "(*.txt)" for
    // "*.txt;*.csv" does not match the full list, so the last case shows both brackets, with a
    // blank in place of the semicolon.
    const Case cases[] = {
        {"Text - Dateien (*.txt)|*.txt|", "Text - Dateien (*.txt)"},
        {"Text|*.txt|", "Text (*.txt)"},
        {"Listen (*.txt;*.csv)|*.txt;*.csv|", "Listen (*.txt *.csv)"},
        {"Listen (*.txt)|*.txt;*.csv|", "Listen (*.txt) (*.txt *.csv)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        FilterListDriver driver;
        driver.add({"@file cancel"});
        CFileDialog dlg(FALSE, "", "", 0, c.filter);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(driver.shown, QStringList{QString::fromUtf8(c.shown)});
    }
}

TEST(FileChooser, SaveAnswerCompletesTheExtensionAndCancelReturnsFalse)
{
    std::string dir = tempDir();
    ScriptDriver driver;
    // The first DoModal uses up two lines, as @dump leaves the chooser open and @file closes it.
    // "@file cancel" stays queued for the second dialog.
    driver.add({"@dump", "@file " + dir + "/punkte", "@file cancel"});
    CCountingDialog dlg;
    dlg.m_ofn.Flags |= OFN_OVERWRITEPROMPT;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The constructor passes an empty default extension, so ".txt" can only come from the "*.txt"
    // filter. No "punkte.txt" exists in the new directory, so the overwrite flag raises no
    // question that would need a line.
    EXPECT_EQ(dlg.GetPathName(), (dir + "/punkte.txt").c_str());
    EXPECT_EQ(dlg.m_checks, 1);
    EXPECT_EQ(dlg.m_inits, 1);
    EXPECT_EQ(dlg.m_ofn.lStructSize, static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400A));
    EXPECT_NE(driver.transcript.find(
                  "file chooser save \"\"\n  filter \"Text - Dateien (*.txt)\" \"*.txt\"\n"),
              std::string::npos);

    CCountingDialog second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.errors.empty());
    std::filesystem::remove_all(dir);
}

TEST(FileChooser, AnExistingFileIsReplacedOnlyAfterYes)
{
    std::string dir = tempDir();
    std::string path = dir + "/alt.txt";
    std::ofstream(path) << "alt";
    ScriptDriver driver;
    // The first @file names the existing file and raises the question; "no" leads back to the
    // chooser, which takes the second @file and asks again. Only "yes" ends the call, with no line
    // left over.
    driver.add({"@file " + path, "@answer no", "@file " + path, "@answer yes"});
    char buffer[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_500A;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    // Label and pattern are each ended by a NUL. The literal's own terminator adds the second NUL
    // in a row that closes the list.
    ofn.lpstrFilter = "Text\0*.txt\0";
    ofn.Flags = OFN_OVERWRITEPROMPT;
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(buffer), path);
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(std::count(driver.transcript.begin(), driver.transcript.end(), '?'), 2);
    EXPECT_NE(driver.transcript.find(path + " already exists.\nDo you want to replace it?"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(FileChooser, RejectedNamesKeepTheChooserOpenAndBadStructuresFail)
{
    std::string dir = tempDir();
    ScriptDriver driver;
    driver.add({"@file " + dir + "/a.txt", "@file " + dir + "/b.txt"});
    CCountingDialog dlg;
    dlg.m_reject = TRUE;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_checks, 2);
    EXPECT_EQ(dlg.GetPathName(), (dir + "/b.txt").c_str());

    OPENFILENAMEA ofn{};
    // 100 is neither of the structure sizes used in the other tests. The call fails at once, and
    // the script has no lines left for a chooser anyway.
    ofn.lStructSize = 100;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    std::filesystem::remove_all(dir);
}

TEST(FileChooser, APathLongerThanTheBufferIsRefusedWithAMessage)
{
    ScriptDriver driver;
    // The refusal is a message box of its own, so it needs an answer before the chooser takes the
    // cancel line.
    driver.add({"@file /tmp/a-rather-long-name.txt", "@answer ok", "@file cancel"});
    // Ten bytes hold nine characters and the terminator, which is the 9 in the expected message.
    // The scripted path has 27 characters, and the buffer must still be empty afterwards.
    char buffer[10] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_TRUE(driver.errors.empty());
    EXPECT_NE(driver.transcript.find("The file name is too long (at most 9 characters)."),
              std::string::npos);
    EXPECT_STREQ(buffer, "");
}
