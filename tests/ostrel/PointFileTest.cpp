// The export file byte for byte, and the value-code rule, without any dialog.
#include "points/PointFile.h"

#include "points/PointEx.h"

#include <ProcessRun.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// One row in the order in which the file holds it. The pointers are borrowed: the strings behind
// them must live until Table has copied them into its records.
struct Fields
{
    const char* number;
    const char* valueCode;
    const char* x;
    const char* y;
    const char* height;
};

// Owns its records, as the point table does.
class Table
{
public:
    explicit Table(const std::vector<Fields>& rows)
    {
        for (const Fields& f : rows) {
            auto pPoint = std::make_unique<CPointEx>();
            pPoint->m_number = f.number;
            pPoint->m_valueCode = f.valueCode;
            pPoint->m_x = f.x;
            pPoint->m_y = f.y;
            pPoint->m_height = f.height;
            // The array takes the plain pointer first, because the move on the next line empties
            // pPoint. The record itself stays where it is on the heap, even when the vector grows.
            m_array.Add(pPoint.get());
            m_points.push_back(std::move(pPoint));
        }
    }
    const CObArray& Array() const { return m_array; }

private:
    // Owns the records, while m_array only points at them, so a Table must outlive every use of
    // Array().
    std::vector<std::unique_ptr<CPointEx>> m_points;
    CObArray m_array;
};

// Each test writes into a folder of its own, named after the process id and the test, so that test
// processes running side by side do not meet.
class PointFile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("ostrel-pointfile-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // With an error code the file system calls report failure without throwing, so a problem
        // in cleaning up does not hide the test's own result.
        std::error_code ec;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    // Binary mode keeps each CR and LF as a byte of its own. A file that cannot be opened reads as
    // an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::filesystem::path m_dir;
};

} // namespace

TEST_F(PointFile, WritesTheTableByteForByte)
{
    struct Case
    {
        const char* name;
        std::vector<Fields> rows;
        const char* delimiter;
        std::string bytes;
    };
    // The delimiter stands between the five fields and not after the last, and CR LF ends every
    // line. The first case gives 3 + 2 + 5 + 6 + 5 bytes of values, 4 delimiters and 2 bytes of
    // line end: 27. Values are not quoted, so "1;2" written with ";" looks like two fields.
    const std::vector<Case> cases = {
        {"one line of 27 bytes",
         {{"17r", "KR", "100.5", "200.25", "45.10"}},
         ";",
         "17r;KR;100.5;200.25;45.10\r\n"},
        {"empty value code",
         {{"17", "", "100.5", "200.25", "45.10"}},
         ";",
         "17;;100.5;200.25;45.10\r\n"},
        {"empty delimiter", {{"17", "KS", "1", "2", "3"}}, "", "17KS123\r\n"},
        {"two-character delimiter", {{"17", "KS", "1", "2", "3"}}, ", ", "17, KS, 1, 2, 3\r\n"},
        {"delimiter inside a value", {{"1;2", "", "1", "2", ""}}, ";", "1;2;;1;2;\r\n"},
        {"three lines in table order",
         {{"3", "", "30", "31", "32"}, {"1", "KR", "10", "11", "12"}, {"2", "", "", "", ""}},
         "\t",
         "3\t\t30\t31\t32\r\n1\tKR\t10\t11\t12\r\n2\t\t\t\t\r\n"},
        {"bytes as held, not converted",
         {{"P\xc3\xa4", "", "1", "2", "h\xfc"}},
         ";",
         "P\xc3\xa4;;1;2;h\xfc\r\n"},
        {"empty table", {}, ";", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Table table(c.rows);
        // All cases share one path, so each also replaces the file of the case before it. The
        // empty table comes last and must leave nothing of the earlier bytes.
        const std::string path = Path("punkte.txt");
        CFileException error;
        ASSERT_TRUE(WritePointFile(path.c_str(), table.Array(), CString(c.delimiter), error));
        EXPECT_EQ(Read(path), c.bytes);
    }
}

TEST_F(PointFile, ReplacesALongerOldFile)
{
    const std::string path = Path("old.txt");
    // The temporary stream closes at the end of this statement, so the 1000 bytes are on file
    // before the export, which writes just 10.
    std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
    const Table table({{"1", "", "2", "3", "4"}});
    CFileException error;
    ASSERT_TRUE(WritePointFile(path.c_str(), table.Array(), CString(";"), error));
    EXPECT_EQ(Read(path), "1;;2;3;4\r\n");
}

TEST_F(PointFile, LongValuesAreWrittenWhole)
{
    const std::string number(5000, '7');
    // The pointer into number is needed only while the table is built, but number itself also
    // serves the comparison below.
    const Table table({{number.c_str(), "", "1", "2", "3"}});
    const std::string path = Path("long.txt");
    CFileException error;
    ASSERT_TRUE(WritePointFile(path.c_str(), table.Array(), CString(";"), error));
    EXPECT_EQ(Read(path), number + ";;1;2;3\r\n");
}

TEST_F(PointFile, FileThatCannotBeOpenedGivesTheCause)
{
    // Root may write any file, so as root the export runs in a child that has dropped to nobody.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        if (const std::string why = testsupport::nobodyUnavailable(); !why.empty())
            GTEST_SKIP() << "running as root and cannot drop to nobody: " << why;
        // The child running as nobody must be able to enter the folder; otherwise the refusal
        // would come from the folder and not from the file.
        std::filesystem::permissions(m_dir, std::filesystem::perms{0755});
    }
    const std::string readOnly = Path("readonly.txt");
    std::ofstream(readOnly) << "kept";
    // The content goes in first, since after this the file no longer accepts an ordinary write.
    std::filesystem::permissions(readOnly, std::filesystem::perms{0444});
    // Some users can write despite the mode bits, and then no refusal can be provoked.
    if (!asRoot && testsupport::openableForWriting(readOnly))
        GTEST_SKIP() << "this user may write a read-only file";

    // The cause of the refusal; -1 when the file was written after all.
    const auto exportCause = [&] {
        const Table table({{"1", "", "2", "3", "4"}});
        CFileException error;
        if (WritePointFile(readOnly.c_str(), table.Array(), CString(";"), error))
            return -1;
        return static_cast<int>(error.m_cause);
    };
    if (asRoot) {
        // The statement runs in a child process, so the loss of root rights does not reach this
        // process or its TearDown. The child hands the cause back as its exit code.
        EXPECT_EXIT(
            {
                if (const std::string why = testsupport::dropToNobody(); !why.empty()) {
                    std::fprintf(stderr, "%s\n", why.c_str());
                    // A code of its own for a failed change of user, so that it is not taken for
                    // the refusal under test. _Exit leaves without running the parent's cleanup
                    // code in the child.
                    std::_Exit(100);
                }
                std::_Exit(exportCause());
            },
            testing::ExitedWithCode(CFileException::accessDenied), "");
    } else {
        EXPECT_EQ(exportCause(), CFileException::accessDenied);
    }
    // Read in the parent, in both branches: a refused export must not have emptied the file.
    EXPECT_EQ(Read(readOnly), "kept");
}

TEST_F(PointFile, MissingFolderIsReportedNotWritten)
{
    const std::string path = Path("no-such-folder/punkte.txt");
    const Table table({{"1", "", "2", "3", "4"}});
    CFileException error;
    EXPECT_FALSE(WritePointFile(path.c_str(), table.Array(), CString(";"), error));
    // Only the presence of a cause is checked, not which one.
    EXPECT_NE(error.m_cause, CFileException::none);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ValueCode, FollowsTheLastByteOfTheNumber)
{
    struct Case
    {
        const char* number;
        const char* before;
        const char* after;
    };
    // Only the last byte counts, in either case: "r1" gives no code. Any other ending leaves the
    // code as it was, so "127" keeps KR, while "12s" replaces KR by KS. The last byte of
    // "12\xc3\xa4" is 0xa4, neither r nor s.
    const Case cases[] = {
        {"12r", "", "KR"}, {"12R", "", "KR"},      {"12 s", "", "KS"},  {"12S", "", "KS"},
        {"12", "", ""},    {"", "KR", "KR"},       {"127", "KR", "KR"}, {"12s", "KR", "KS"},
        {"r1", "", ""},    {"12\xc3\xa4", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CPointEx point;
        point.m_number = c.number;
        // Set before the call, to tell a code that is left alone from one that is cleared.
        point.m_valueCode = c.before;
        DeriveValueCode(point);
        EXPECT_EQ(point.m_valueCode, CString(c.after));
    }
}

TEST(PointEx, IsMadeFromItsRunTimeClass)
{
    // CreateObject hands over a new heap object, which the caller has to delete. The base pointer
    // is enough for that, as CObject has a virtual destructor.
    std::unique_ptr<CObject> pObject(RUNTIME_CLASS(CPointEx)->CreateObject());
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CPointEx)));
    EXPECT_STREQ(pObject->GetRuntimeClass()->m_lpszClassName, "CPointEx");
    const CPointEx& point = static_cast<const CPointEx&>(*pObject);
    EXPECT_TRUE(point.m_number.IsEmpty() && point.m_x.IsEmpty() && point.m_height.IsEmpty());
    EXPECT_EQ(point.m_position, AcGePoint3d(0.0, 0.0, 0.0));
    EXPECT_TRUE(point.m_pointId.isNull() && point.m_numberTextId.isNull());
}
