// The script reader: line ends, line numbers and the last line without a line end.
#include "ScriptReader.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace cadhost;

TEST(ScriptReader, LineEndsAndNumbers)
{
    std::istringstream in("OSTREL\r\n\r\n@type 204 ;\nlast");
    ScriptReader reader(in, "s.scr");
    const std::pair<const char*, int> expected[] = {
        {"OSTREL", 1}, {"", 2}, {"@type 204 ;", 3}, {"last", 4}};
    for (const auto& [text, number] : expected) {
        const auto line = reader.next();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, text);
        EXPECT_EQ(line->number, number);
    }
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.next());
}

TEST(ScriptReader, MissingFileNamesPathAndCause)
{
    std::string error;
    EXPECT_EQ(ScriptReader::open("/nonexistent/s.scr", error), nullptr);
    EXPECT_EQ(error, "/nonexistent/s.scr: No such file or directory");
}
