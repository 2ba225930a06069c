// The settings dialog in-process on the offscreen platform, for what a drawing file cannot hold:
// erased layers, a record that cannot be opened, and no working drawing at all.
#include "dialogs/SettingsDlg.h"

#include "ResourceChain.h"

#include <cad/DatabaseBuilder.h>
#include <cad/Host.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mfc/ModalDriver.h>
#include <mfc/Operator.h>
#include <string>
#include <vector>

namespace {

class CTestSettingsDlg : public CSettingsDlg
{
public:
    using CSettingsDlg::m_layerHeightList;
    using CSettingsDlg::m_layerNumberList;
    using CSettingsDlg::m_layerPointList;
};

std::vector<std::string> Entries(const CComboBox& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        entries.emplace_back(static_cast<LPCTSTR>(text));
    }
    return entries;
}

// While the dialog waits: reads its three lists, applies the lines, then presses OK.
class ReadListsDriver : public mfc::ModalDriver
{
public:
    ReadListsDriver(CTestSettingsDlg& dialog, std::vector<std::string> lines)
        : m_dialog(dialog), m_lines(std::move(lines))
    {
    }
    void runModal() override
    {
        m_point = Entries(m_dialog.m_layerPointList);
        m_number = Entries(m_dialog.m_layerNumberList);
        m_height = Entries(m_dialog.m_layerHeightList);
        for (const std::string& line : m_lines)
            EXPECT_TRUE(mfc::applyOperatorLine(line).ok) << line;
        EXPECT_TRUE(mfc::applyOperatorLine("@click 1").ok);
    }

    std::vector<std::string> m_point, m_number, m_height;

private:
    CTestSettingsDlg& m_dialog;
    std::vector<std::string> m_lines;
};

INT_PTR ShowSettings(CTestSettingsDlg& dialog, ReadListsDriver& driver)
{
    mfc::setModalDriver(&driver);
    const INT_PTR result = dialog.DoModal();
    mfc::setModalDriver(nullptr);
    return result;
}

AcDbObjectId AddLayer(AcDbDatabase& db, const char* name)
{
    AcDbObjectId id;
    EXPECT_EQ(cad::DatabaseBuilder(db).addLayer(name, id), Acad::eOk) << name;
    return id;
}

class SettingsDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ostreltest::AttachModuleResources();
        cad::setPrintSink([this](std::string_view text) { m_printed += text; });
    }
    void TearDown() override
    {
        cad::setPrintSink(nullptr);
        cad::setWorkingDatabase(nullptr);
    }

    std::string m_printed;
};

} // namespace

TEST_F(SettingsDlg, ErasedLayersAndUnopenableRecordsAreLeftOut)
{
    auto db = std::make_unique<AcDbDatabase>();
    AddLayer(*db, "Punkte");
    const AcDbObjectId erased = AddLayer(*db, "Alt");
    const AcDbObjectId busy = AddLayer(*db, "Nummer");
    AddLayer(*db, "hoehe");
    AcDbObject* pObject = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(pObject, erased, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(pObject->erase(), Acad::eOk);
    pObject->close();
    // Open for write elsewhere: the walk cannot open it for read, reports that and goes on.
    AcDbObject* pBusy = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(pBusy, busy, AcDb::kForWrite), Acad::eOk);
    cad::setWorkingDatabase(std::move(db));

    CTestSettingsDlg dialog;
    dialog.m_layerPoint = _T("Punkte");
    ReadListsDriver driver(dialog, {});
    EXPECT_EQ(ShowSettings(dialog, driver), IDOK);
    pBusy->close();

    const std::vector<std::string> expected = {"0", "hoehe", "Punkte"};
    EXPECT_EQ(driver.m_point, expected);
    EXPECT_EQ(driver.m_number, expected);
    EXPECT_EQ(driver.m_height, expected);
    EXPECT_EQ(m_printed, "\nARX FEHLER: eWasOpenForWrite");
    EXPECT_STREQ(dialog.m_layerPoint, "Punkte");
}

// With nothing in the lists OK has no entry to take: the names keep what was copied in, and the
// delimiter is still taken from the edit.
TEST_F(SettingsDlg, WithoutAWorkingDrawingOkKeepsTheLayerNames)
{
    cad::setWorkingDatabase(nullptr);
    CTestSettingsDlg dialog;
    dialog.m_delimiter = _T(";");
    dialog.m_layerPoint = _T("Punkte");
    dialog.m_layerNumber = _T("Nummer");
    dialog.m_layerHeight = _T("");
    ReadListsDriver driver(dialog, {"@type 204 ::"});
    EXPECT_EQ(ShowSettings(dialog, driver), IDOK);

    EXPECT_TRUE(driver.m_point.empty());
    EXPECT_TRUE(driver.m_number.empty());
    EXPECT_TRUE(driver.m_height.empty());
    EXPECT_STREQ(dialog.m_delimiter, "::");
    EXPECT_STREQ(dialog.m_layerPoint, "Punkte");
    EXPECT_STREQ(dialog.m_layerNumber, "Nummer");
    EXPECT_STREQ(dialog.m_layerHeight, "");
    EXPECT_TRUE(m_printed.empty()) << m_printed;
}
