// The dialog data store: any string round-trips, absent keys are reported, dialogs are separate,
// and the values survive a new store object (as across two cadhost runs).
#include <acui/DialogData.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class DialogDataTest : public ::testing::Test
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

class Dialog : public CAdUiDialog
{
public:
    Dialog() : CAdUiDialog(1) {}
};

} // namespace

TEST_F(DialogDataTest, ValuesRoundTripUnchanged)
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

TEST_F(DialogDataTest, AbsentKeysAndSeparateDialogs)
{
    EXPECT_FALSE(acui::readDialogData("ostrel", "LayerPoint").has_value());
    ASSERT_TRUE(acui::writeDialogData("ostrel", "LayerPoint", "Punkte"));
    ASSERT_TRUE(acui::writeDialogData("other/name", "LayerPoint", "x"));
    EXPECT_EQ(acui::readDialogData("ostrel", "LayerPoint").value(), "Punkte");
    EXPECT_EQ(acui::readDialogData("other/name", "LayerPoint").value(), "x");
    EXPECT_FALSE(acui::readDialogData("ostrel", "layerpoint2").has_value());
    EXPECT_TRUE(std::filesystem::exists(acui::dialogDataFile()));
}

TEST_F(DialogDataTest, TheDialogClassKeepsTheValueWhenTheKeyIsAbsent)
{
    Dialog d;
    d.SetDialogName("ostrel");
    CString value = ";";
    EXPECT_FALSE(d.GetDialogData("Delimiter", value));
    EXPECT_EQ(value, ";");
    EXPECT_TRUE(d.SetDialogData("Delimiter", ""));
    Dialog again;
    again.SetDialogName("ostrel");
    EXPECT_TRUE(again.GetDialogData("Delimiter", value));
    EXPECT_EQ(value, "");
}
