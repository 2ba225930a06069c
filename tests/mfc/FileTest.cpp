// CStdioFile writing (LF becomes CR LF) and its failures through the system-call seam: the
// cause codes, the file name, and what is left on disk.
#include <afx.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mfc/FileSeam.h>
#include <mfc/FileWriting.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, so a directory listing shows only what that test made.
// Declared before the files opened in it, it is destroyed after them and removes whatever is left.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the six X's in place, so this has to be a writable
        // array rather than a pointer to a literal.
        char pattern[] = "/tmp/mfc_file_test_XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ec;
        // Owner access is restored first, since entries of a folder without it cannot be removed.
        // The error_code overloads report failures there instead of throwing out of a destructor.
        fs::permissions(m_path, fs::perms::owner_all, ec);
        fs::remove_all(m_path, ec);
    }
    std::string file(const char* name) const { return (m_path / name).string(); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Binary mode keeps CR LF visible to the comparison. A file that cannot be opened reads as an
// empty string, so a missing file fails any check against non-empty text.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The seam takes plain function pointers, which cannot capture anything, so a test passes the
// errno it wants through this global before the call that is to fail.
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
// Releases the descriptor for real and only then reports failure, so a test does not leak it.
// errno is set last because the real close may change it.
int failingClose(int fd)
{
    ::close(fd);
    errno = g_failErrno;
    return -1;
}

struct SeamGuard
{
    // Runs also when a failed ASSERT returns early from the test, so replaced calls do not reach
    // the tests after it.
    ~SeamGuard() { mfc::setFileSystemCalls(nullptr); }
};

} // namespace

TEST(CStdioFile, TextModeWritesCrLfAndTruncates)
{
    TempDir dir;
    std::string path = dir.file("punkte.txt");
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before Open. It is longer than the new 27 bytes, so a missing truncation would show as a
    // leftover tail.
    std::ofstream(path) << "old contents that are longer than the new ones\n";
    CStdioFile file;
    CFileException error;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    const char line[] = "17r;KR;100.5;200.25;45.10";
    // The minus one leaves out the terminating null: 25 characters go out here, and the line feed
    // below becomes two bytes, which gives the 27 checked at the end.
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
    // Covers a line feed at the very start, two in a row, one between letters, and an end without
    // one. Its 8 bytes hold 4 line feeds, so text mode must give 12 bytes and binary mode 8.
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

// Writes of every size, from one byte to more than the file's buffer, with line feeds at places
// that fall on and beside the buffer's edges, come out whole and in order.
TEST(CStdioFile, WritesAcrossTheBufferComeOutWhole)
{
    TempDir dir;
    const std::string path = dir.file("big.txt");
    std::string text;
    // The first condition scatters line feeds densely; the second puts one on the last byte of
    // each 64 KiB block, for example at index 65535, which is not a multiple of 7.
    for (std::size_t i = 0; i < 300000; ++i)
        text += (i % 7 == 0 || i % 65536 == 65535) ? '\n' : static_cast<char>('a' + i % 26);
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Used in rotation, these end at offsets 1, 7, 65542, 65543, 135543, 135545 and 266617. The
    // second round adds 1 and 6, and its 65535 is cut to the 33376 bytes that remain of 300000.
    const std::size_t pieces[] = {1, 6, 65535, 1, 70000, 2, 131072};
    for (const auto& [flags, expected] :
         {std::pair<UINT, const std::string&>{0, crlf},
          std::pair<UINT, const std::string&>{CFile::typeBinary, text}}) {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | flags));
        std::size_t at = 0;
        for (std::size_t i = 0; at < text.size(); ++i) {
            const std::size_t n = std::min(pieces[i % std::size(pieces)], text.size() - at);
            file.Write(text.data() + at, static_cast<UINT>(n));
            at += n;
        }
        file.Close();
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 300000 bytes
        // or more.
        EXPECT_TRUE(readAll(path) == expected) << "flags " << flags;
    }
}

TEST(CStdioFile, OpenFailuresGiveTheFrameworkCause)
{
    TempDir dir;
    std::string readOnly = dir.file("readonly.txt");
    std::ofstream(readOnly) << "keep";
    // Replaces all permission bits, leaving the file readable by its owner and writable by nobody
    // through its mode.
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
        // The name must be reported exactly as it was passed in, the empty one included.
        EXPECT_EQ(error.m_strFileName, c.path.c_str());
    }
    // Root is not bound by the permission bits, so the read-only refusal can be expected only for
    // other users.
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
    // An flock lock belongs to one open of the file, so the Open below conflicts with it although
    // both are in the same process.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    CStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    // The lock is advisory and does not stop this plain read. The text is still there only if the
    // refused Open did not truncate the file first.
    EXPECT_EQ(readAll(path), "held");
    ::close(other);
}

TEST(CStdioFile, InjectedFailuresMapErrnoToCauses)
{
    SeamGuard guard;
    struct Case
    {
        int err;
        // The numbers are values of CFileException's cause enum: 1 generic, 3 badPath, 4
        // tooManyOpenFiles, 5 accessDenied, 10 hardIO, 11 sharingViolation, 13 diskFull.
        int cause;
    } cases[] = {{EACCES, 5}, {EPERM, 5}, {EROFS, 5},  {ENOSPC, 13}, {EBUSY, 11},  {ETXTBSY, 11},
                 {EMFILE, 4}, {EIO, 10},  {EISDIR, 5}, {EDQUOT, 13}, {ENOTDIR, 3}, {EOVERFLOW, 1}};
    // Starting from the default table means that only the entry replaced next behaves differently.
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
        // Several errno values share one cause, EACCES and EROFS for example, so the raw value is
        // kept beside it to tell them apart.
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
    // Kept outside the block so that the exception is examined after the file object is gone.
    CFileException* thrown = nullptr;
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        // Two bytes are expected to stay in the buffer, so the failing system call is first met in
        // Close. That is why this line stands outside the try.
        file.Write("a\n", 2);
        try {
            file.Close();
        } catch (CFileException* e) {
            thrown = e;
        }
        // A Close that throws must still give up the handle, otherwise the destructor would find
        // the file open.
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->m_cause, CFileException::diskFull);
    EXPECT_EQ(thrown->m_lOsError, ENOSPC);
    EXPECT_EQ(thrown->m_strFileName, path.c_str());
    char text[512];
    ASSERT_TRUE(thrown->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text,
                 ("Disk full while accessing " + path + ".\n(No space left on device)").c_str());
    // MFC exceptions are thrown by pointer, and whoever catches one has to release it with Delete.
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
        // Without this, a Close that returned normally would let the test pass with nothing
        // checked.
        ADD_FAILURE() << "Close did not throw";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::hardIO);
        e->Delete();
    }
}

namespace {

// The folder's names, the target's excepted: what a write left beside it.
std::vector<std::string> namesBeside(const TempDir& dir, const char* target)
{
    std::vector<std::string> names;
    // The iteration order is unspecified, so callers expect at most one name and do not rely on a
    // sequence.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename() != target)
            names.push_back(entry.path().filename().string());
    }
    return names;
}

// Returns false only when the file cannot be opened. Failures while writing or closing leave as a
// CFileException pointer, which the caller has to Delete.
bool writeFile(const std::string& path, std::string_view text, UINT extraFlags = 0)
{
    CStdioFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | extraFlags))
        return false;
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Close();
    return true;
}

} // namespace

TEST(CStdioFileReplacement, TheTargetChangesOnlyAtCloseAndAbortLeavesItWhole)
{
    TempDir dir;
    const std::string path = dir.file("punkte.txt");
    std::ofstream(path) << "old";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.Write("new\n", 4);
        // Pushes the bytes out of the buffer, and the target still has to read as old: until Close
        // the new text lives in a second file in the same folder.
        file.Flush();
        EXPECT_EQ(readAll(path), "old");
        // Exactly one temporary is expected, named after the target with ".unfinished-" and a
        // suffix.
        ASSERT_EQ(namesBeside(dir, "punkte.txt").size(), 1u);
        EXPECT_NE(namesBeside(dir, "punkte.txt")[0].find("punkte.txt.unfinished-"),
                  std::string::npos);
        file.Abort();
    }
    EXPECT_EQ(readAll(path), "old");
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.Write("dropped\n", 8);
    } // destroyed without Close, as when an exception ends the writer
    EXPECT_EQ(readAll(path), "old");
    // After two given-up writes an ordinary one must still succeed, and the final listing shows
    // that none of the three left a temporary.
    ASSERT_TRUE(writeFile(path, "new\n"));
    EXPECT_EQ(readAll(path), "new\r\n");
    EXPECT_TRUE(namesBeside(dir, "punkte.txt").empty());
}

TEST(CStdioFileReplacement, AFailingWriteLeavesTheOldFileAndNoTemporary)
{
    SeamGuard guard;
    TempDir dir;
    const std::string path = dir.file("full.txt");
    std::ofstream(path) << "old contents";
    mfc::FileSystemCalls calls = mfc::defaultFileSystemCalls();
    calls.write = &failingWrite;
    mfc::setFileSystemCalls(&calls);
    g_failErrno = EFBIG;
    std::vector<mfc::FileOutcome> outcomes;
    // The sink holds a reference to the local vector, so it is taken out again below before the
    // vector goes out of scope.
    mfc::setFileOutcomeSink([&](const mfc::FileOutcome& o) { outcomes.push_back(o); });
    try {
        writeFile(path, "a\n");
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_EQ(e->m_strFileName, path.c_str());
        e->Delete();
    }
    mfc::setFileOutcomeSink(nullptr);
    EXPECT_EQ(readAll(path), "old contents");
    EXPECT_TRUE(namesBeside(dir, "full.txt").empty());
    // One write gives one outcome, even though the file object is also destroyed after its failing
    // Close.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].path, path);
    EXPECT_FALSE(outcomes[0].written);
    // EFBIG and ENOSPC both become diskFull, so only the errno shows which one happened.
    EXPECT_EQ(outcomes[0].osError, EFBIG);
}

TEST(CStdioFileReplacement, LinksOwnerAndModeOfTheTargetStay)
{
    TempDir dir;
    const std::string real = dir.file("real.txt");
    const std::string link = dir.file("link.txt");
    const std::string second = dir.file("second.txt");
    std::ofstream(real) << "old";
    // The relative link text is resolved from the link's own folder, not from the working
    // directory.
    fs::create_symlink("real.txt", link);
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFile(link, "via link\n"));
    // Looks at the link itself. Had the finished file been moved onto the link's name, a regular
    // file would stand here and real.txt would keep its old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "via link\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::create_hard_link(real, second);
    ASSERT_TRUE(writeFile(real, "both names\n"));
    // Both names must show the new text. Renaming a new file over one of them would split the
    // pair, leaving the old text here and a link count of 1.
    EXPECT_EQ(readAll(second), "both names\r\n");
    EXPECT_EQ(fs::hard_link_count(real), 2u);

    // A dangling link names the file to create.
    fs::create_symlink("made.txt", dir.file("dangling.txt"));
    ASSERT_TRUE(writeFile(dir.file("dangling.txt"), "x"));
    EXPECT_EQ(readAll(dir.file("made.txt")), "x");

    // Only root may give a file to another owner. The second name is then unlinked so that this
    // write meets a target with a single link.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
        ::unlink(second.c_str());
        ASSERT_TRUE(writeFile(real, "owner\n"));
        struct stat st
        {
        };
        ASSERT_EQ(::stat(real.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

TEST(CStdioFileReplacement, WhatIsNotARegularFileOrIsLockedIsRefused)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    // Opening a fifo for writing normally waits for a reader, and there is none here, so the
    // refusal has to come without such a wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string locked = dir.file("locked.txt");
    std::ofstream(locked) << "held";
    const int holder = ::open(locked.c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    struct flock lock
    {
    };
    // The empty braces zero the other fields; a start and length of 0 counted from SEEK_SET cover
    // the whole file.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A record lock of another process: a child holds it while the parent tries.
    int ready[2];
    // The child sends one byte only after its lock call has returned, so the parent's read keeps
    // it from trying before the lock is held.
    ASSERT_EQ(::pipe(ready), 0);
    // Record locks belong to a process and do not conflict within it, so the holder has to be a
    // separate one.
    const pid_t child = ::fork();
    if (child == 0) {
        ::fcntl(holder, F_SETLKW, &lock);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    struct Case
    {
        const char* name;
        std::string path;
        int cause;
        // The fifo and the folder share accessDenied, and this value tells the two refusals apart.
        int osError;
    } cases[] = {
        {"fifo", fifo, CFileException::accessDenied, EPERM},
        {"folder", dir.path().string(), CFileException::accessDenied, EISDIR},
        {"record lock", locked, CFileException::sharingViolation, EWOULDBLOCK},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(k.path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
        EXPECT_EQ(error.m_cause, k.cause);
        EXPECT_EQ(error.m_lOsError, k.osError);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(holder);
    // The refused Open must not have put a regular file in the fifo's place.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(readAll(locked), "held");
}

TEST(CStdioFileReplacement, AnAbandonedTemporaryIsRemovedAndALiveOneKept)
{
    TempDir dir;
    // Nobody holds a lock on this one, which is what marks it as abandoned. It belongs to a
    // different target than the file written below, so clean-up has to cover the whole folder.
    const std::string abandoned = dir.file("old.txt.unfinished-Ab12Cd");
    const std::string live = dir.file("other.txt.unfinished-Zz99Yy");
    std::ofstream(abandoned) << "cut off";
    std::ofstream(live) << "being written";
    // A lock conflicts with one taken through another open of the file, in any process.
    const int writer = ::open(live.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    ASSERT_TRUE(writeFile(dir.file("new.txt"), "x"));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(live));
    ::close(writer);
}

namespace {

// At one step of its write (creating its temporary file, closing it before it takes the target's
// place), a writer lets another writer into the same folder run its whole write, clean-up of
// abandoned temporaries included.
enum class Step
{
    create,
    close
};
Step g_otherStep = Step::create;
// While this is empty, the two hooks below just pass calls through.
std::string g_otherTarget;
// Serves first as a guard against re-entry and afterwards as the result of the other write.
bool g_otherWrote = false;

void letAnotherWriterIn(Step step)
{
    if (step != g_otherStep || g_otherTarget.empty() || g_otherWrote)
        return;
    // Must be set before the nested write, whose own open and close come back through these hooks
    // and would otherwise start yet another writer. The next line replaces it with the real
    // result.
    g_otherWrote = true;
    g_otherWrote = writeFile(g_otherTarget, "other\n");
}
int openLettingAnotherWriterIn(const char* path, int flags, mode_t mode)
{
    const int fd = mfc::defaultFileSystemCalls().open(path, flags, mode);
    // O_EXCL picks out the open that creates a new file. The other writer then runs while that
    // file exists but its creator does not yet have the descriptor, and so cannot have locked it.
    if (fd >= 0 && (flags & O_EXCL))
        letAnotherWriterIn(Step::create);
    return fd;
}
int closeLettingAnotherWriterIn(int fd)
{
    // The real close comes first, so the other writer runs when a lock held through this
    // descriptor no longer protects the file.
    const int result = mfc::defaultFileSystemCalls().close(fd);
    letAnotherWriterIn(Step::close);
    return result;
}

} // namespace

TEST(CStdioFileReplacement, TwoWritersInOneFolderBothFinishWhenTheirStepsInterleave)
{
    SeamGuard guard;
    mfc::FileSystemCalls calls = mfc::defaultFileSystemCalls();
    calls.open = &openLettingAnotherWriterIn;
    calls.close = &closeLettingAnotherWriterIn;
    mfc::setFileSystemCalls(&calls);
    for (const Step step : {Step::create, Step::close}) {
        SCOPED_TRACE(step == Step::create ? "create" : "close");
        TempDir dir;
        g_otherStep = step;
        g_otherWrote = false;
        g_otherTarget = dir.file("b.txt");
        EXPECT_TRUE(writeFile(dir.file("a.txt"), "mine\n"));
        // Switches the hooks off before the checks and before this round's folder is removed.
        g_otherTarget.clear();
        // Shows that the chosen step was really reached and that the nested write succeeded;
        // without it the interleaving might never have happened.
        EXPECT_TRUE(g_otherWrote);
        EXPECT_EQ(readAll(dir.file("a.txt")), "mine\r\n");
        EXPECT_EQ(readAll(dir.file("b.txt")), "other\r\n");
        // Beside a.txt only the other writer's finished file may remain, so neither writer left a
        // temporary behind.
        EXPECT_EQ(namesBeside(dir, "a.txt"), std::vector<std::string>{"b.txt"});
    }
}

TEST(CStdioFileReplacement, AHardLinkedTargetOnAFullDiskKeepsItsOldContents)
{
    TempDir dir;
    const fs::path mount = dir.path() / "small";
    fs::create_directories(mount);
    // Mounting needs privileges that an ordinary test run may lack, in which case the test is
    // skipped, not failed.
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    const std::string target = (mount / "punkte.txt").string();
    std::ofstream(target) << std::string(4096, 'o');
    fs::create_hard_link(target, mount / "second.txt");
    // The finished contents fit beside the target, but not a second time into it.
    const std::string contents(40 * 1024, 'n');
    bool thrown = false;
    try {
        writeFile(target, contents, CFile::typeBinary);
    } catch (CFileException* e) {
        // Only a full disk counts; an exception for another reason leaves this false and fails the
        // check below.
        thrown = e->m_lOsError == ENOSPC;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // The old text must survive byte for byte, although the failure comes when the new contents
    // are due to go into the target itself.
    EXPECT_EQ(readAll(target), std::string(4096, 'o'));
    EXPECT_EQ(fs::file_size(target), 4096u);
    EXPECT_EQ(namesBeside(dir, "small").size(), 0u);
    ::umount2(mount.c_str(), MNT_DETACH);
}
