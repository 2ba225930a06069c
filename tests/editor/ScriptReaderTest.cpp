// The script reader: line ends (LF, CR LF, CR), line numbers, the last line without a line end,
// NUL bytes kept for the session to refuse, and scripts that cannot be opened or read.
#include "ScriptReader.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace cadhost;

namespace {

// The bytes as a script: a temporary file, opened for reading.
std::unique_ptr<ScriptReader> scriptOf(const std::string& bytes)
{
    char path[] = "/tmp/script_reader_XXXXXX";
    const int fd = ::mkstemp(path);
    [[maybe_unused]] const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
    auto reader = ScriptReader::open(path);
    ::unlink(path);
    return reader ? std::move(reader.value()) : nullptr;
}

} // namespace

TEST(ScriptReader, LineEndsAndNumbers)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"LF", "OSTREL\n\n@type 204 ;\nlast"},
        {"CR LF", "OSTREL\r\n\r\n@type 204 ;\r\nlast"},
        {"CR", "OSTREL\r\r@type 204 ;\rlast"},
        {"mixed", "OSTREL\r\n\r@type 204 ;\nlast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = scriptOf(c.bytes);
        ASSERT_TRUE(reader);
        const std::pair<const char*, int> expected[] = {
            {"OSTREL", 1}, {"", 2}, {"@type 204 ;", 3}, {"last", 4}};
        for (const auto& [text, number] : expected) {
            const auto line = reader->next();
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text, text);
            EXPECT_EQ(line->number, number);
        }
        EXPECT_FALSE(reader->next());
        EXPECT_FALSE(reader->next());
        EXPECT_EQ(reader->readError(), "");
    }
}

TEST(ScriptReader, NulBytesStayInTheLine)
{
    auto reader = scriptOf(std::string("OSTREL\0xyz\n", 11));
    const auto line = reader->next();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, std::string("OSTREL\0xyz", 10));
}

TEST(ScriptReader, ScriptsThatCannotBeOpenedOrReadNamePathAndCause)
{
    for (const auto& [path, message] :
         {std::pair{"/nonexistent/s.scr", "No such file or directory"},
          std::pair{"/tmp", "Is a directory"}}) {
        const auto reader = ScriptReader::open(path);
        ASSERT_FALSE(reader) << path;
        EXPECT_EQ(reader.error(), std::string(path) + ": " + message);
    }

    // A folder opened as standard input cannot be read: the read's cause is kept.
    const int folder = ::open("/tmp", O_RDONLY | O_DIRECTORY);
    ScriptReader reader(folder, "<stdin>");
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.readError(), "<stdin>: Is a directory");
    ::close(folder);
}
