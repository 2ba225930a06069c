// CStdioFile writing (LF becomes CR LF) and its failures through the system-call seam: the
// cause codes, the file name, and what is left on disk.
#include <afx.h>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mfc/FileSeam.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/mfc_file_test_XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_all, ec);
        fs::remove_all(m_path, ec);
    }
    std::string file(const char* name) const { return (m_path / name).string(); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int g_failErrno = 0;
int failingOpen(const char*, int, mode_t)
{
    errno = g_failErrno;
    return -1;
}
ssize_t failingWrite(int, const void*, size_t)
{
    errno = g_failErrno;
    return -1;
}
int failingClose(int fd)
{
    ::close(fd);
    errno = g_failErrno;
    return -1;
}

struct SeamGuard
{
    ~SeamGuard() { mfc::setFileSystemCalls(nullptr); }
};

} // namespace

TEST(CStdioFile, TextModeWritesCrLfAndTruncates)
{
    TempDir dir;
    std::string path = dir.file("punkte.txt");
    std::ofstream(path) << "old contents that are longer than the new ones\n";
    CStdioFile file;
    CFileException error;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    const char line[] = "17r;KR;100.5;200.25;45.10";
    file.Write(line, sizeof line - 1);
    file.Write("\n", 1);
    file.Close();
    EXPECT_EQ(readAll(path), "17r;KR;100.5;200.25;45.10\r\n");
    EXPECT_EQ(fs::file_size(path), 27u);
}

TEST(CStdioFile, LineFeedsInsideOneWriteEachGetTheirCrAndBinaryModeKeepsThem)
{
    TempDir dir;
    const std::string path = dir.file("lines.txt");
    const std::string_view text = "\na\n\nbc\nd";
    for (const auto& [flags, expected] :
         {std::pair<UINT, std::string>{0, "\r\na\r\n\r\nbc\r\nd"},
          std::pair<UINT, std::string>{CFile::typeBinary, std::string(text)}}) {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | flags));
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
        EXPECT_EQ(readAll(path), expected) << "flags " << flags;
    }
}

TEST(CStdioFile, OpenFailuresGiveTheFrameworkCause)
{
    TempDir dir;
    std::string readOnly = dir.file("readonly.txt");
    std::ofstream(readOnly) << "keep";
    fs::permissions(readOnly, fs::perms::owner_read);
    struct Case
    {
        const char* name;
        std::string path;
        int cause;
    } cases[] = {
        {"missing folder", dir.file("no/such/dir.txt"), CFileException::badPath},
        {"a folder", dir.path().string(), CFileException::accessDenied},
        {"empty name", "", CFileException::badPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_strFileName, c.path.c_str());
    }
    if (::geteuid() != 0) {
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(readOnly.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
        EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    }
    EXPECT_EQ(readAll(readOnly), "keep");
}

TEST(CStdioFile, AFileLockedByAnotherHolderIsASharingViolationAndKeepsItsContents)
{
    TempDir dir;
    std::string path = dir.file("held.txt");
    std::ofstream(path) << "held";
    int other = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    CStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(readAll(path), "held");
    ::close(other);
}

TEST(CStdioFile, InjectedFailuresMapErrnoToCauses)
{
    SeamGuard guard;
    struct Case
    {
        int err;
        int cause;
    } cases[] = {{EACCES, 5}, {EPERM, 5}, {EROFS, 5},  {ENOSPC, 13}, {EBUSY, 11},  {ETXTBSY, 11},
                 {EMFILE, 4}, {EIO, 10},  {EISDIR, 5}, {EDQUOT, 13}, {ENOTDIR, 3}, {EOVERFLOW, 1}};
    mfc::FileSystemCalls calls = mfc::defaultFileSystemCalls();
    calls.open = &failingOpen;
    mfc::setFileSystemCalls(&calls);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        g_failErrno = c.err;
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open("/tmp/x.txt", CFile::modeCreate | CFile::modeWrite, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.err);
        EXPECT_EQ(error.m_strFileName, "/tmp/x.txt");
    }
}

TEST(CStdioFile, AFailingWriteThrowsWithCauseAndNameAndTheFileIsClosed)
{
    SeamGuard guard;
    TempDir dir;
    std::string path = dir.file("full.txt");
    mfc::FileSystemCalls calls = mfc::defaultFileSystemCalls();
    calls.write = &failingWrite;
    mfc::setFileSystemCalls(&calls);
    g_failErrno = ENOSPC;
    CFileException* thrown = nullptr;
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.Write("a\n", 2);
        try {
            file.Close();
        } catch (CFileException* e) {
            thrown = e;
        }
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->m_cause, CFileException::diskFull);
    EXPECT_EQ(thrown->m_lOsError, ENOSPC);
    EXPECT_EQ(thrown->m_strFileName, path.c_str());
    char text[512];
    ASSERT_TRUE(thrown->GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::string(text).find(path), std::string::npos);
    thrown->Delete();
}

TEST(CStdioFile, AFailingCloseThrows)
{
    SeamGuard guard;
    TempDir dir;
    mfc::FileSystemCalls calls = mfc::defaultFileSystemCalls();
    calls.close = &failingClose;
    mfc::setFileSystemCalls(&calls);
    g_failErrno = EIO;
    CStdioFile file;
    ASSERT_TRUE(file.Open(dir.file("c.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
    try {
        file.Close();
        ADD_FAILURE() << "Close did not throw";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::hardIO);
        e->Delete();
    }
}
