// The tokenizer and the structure layer, on drawings written in every encoding by one helper.
#include "dxf/Tokenizer.h"

#include "DxfText.h"
#include "TrickleSource.h"
#include "dxf/Structure.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <gtest/gtest.h>

using namespace dxftest;

namespace {

// Gives a group the form "code:value", the same form shown() builds from the written text, so the
// two can be compared as strings. A real goes through std::to_chars, which picks the shortest text
// that reads back to the same number: 2600000.125 stays as it is, but "1.50" would come back as
// "1.5" and "100000" as "1e+05". Reals in the test data must therefore be written in that shortest
// form.
std::string show(const dxf::Group& group)
{
    std::string value;
    switch (group.kind) {
    case dxf::ValueKind::Real: {
        // The shortest form of a double needs at most 24 characters, so 32 leave room and the
        // error code of to_chars is not looked at. No NUL is written; the returned end pointer
        // gives the length.
        char buffer[32];
        value.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, group.real).ptr);
        break;
    }
    case dxf::ValueKind::Integer:
        value = std::to_string(group.integer);
        break;
    case dxf::ValueKind::Text:
    case dxf::ValueKind::Chunk:
        value.assign(group.text);
        break;
    }
    return std::to_string(group.code) + ":" + value;
}

// The outcome of one run. After a failure, pairs still holds what was read before it, and an empty
// error means the input was read to its end.
struct Tokens
{
    std::vector<std::string> pairs;
    std::string error;
    dxf::Warnings warnings;
};

// Reads until next() returns false or throws. Each group is turned into a string of its own before
// the following next() overwrites it, so the result does not depend on the input buffer.
Tokens tokenize(dxf::InputBuffer& input)
{
    Tokens result;
    // Making the tokenizer belongs inside the try as well, so that a ReadFailure thrown there ends
    // up in the result just like one from next().
    try {
        const auto tokenizer = dxf::makeTokenizer(input, result.warnings);
        dxf::Group group;
        while (tokenizer->next(group))
            result.pairs.push_back(show(group));
    } catch (const dxf::ReadFailure& failure) {
        // The tokenizer is given no file name, so the path is filled in on a copy here. This is
        // where the "t.dxf" at the head of the expected messages comes from.
        dxf::DxfError error = failure.error();
        error.path = "t.dxf";
        result.error = error.message();
    }
    return result;
}

// The buffer lives just for this call. That is enough, because the returned pairs and the error
// are strings of their own.
Tokens tokenize(std::string_view bytes)
{
    dxf::InputBuffer input(bytes);
    return tokenize(input);
}

// The pairs expected from a written drawing. Group 999 is a comment, which the tokenizer skips, so
// it is left out here too. Values are taken as written, not parsed, hence the need for the
// spelling show() would give.
std::vector<std::string> shown(const Groups& groups)
{
    std::vector<std::string> result;
    for (const G& group : groups) {
        if (group.code != 999)
            result.push_back(std::to_string(group.code) + ":" + group.value);
    }
    return result;
}

struct PairCase
{
    const char* name;
    Groups groups;
};

// The codes are chosen for their value types: 10 and 20 are reals, 70 is a 16-bit integer, 90 and
// 1071 are 32-bit ones. 70000 does not fit in 16 bits, so a 90 read at the width of a 70 would
// show up in binary. Values are spelled as show() prints them; a "1.0" here would fail without any
// fault in the tokenizer.
const PairCase kPairCases[] = {
    {"section markers and typed values",
     {{0, "SECTION"},
      {2, "ENTITIES"},
      {0, "POINT"},
      {8, "Punkte"},
      {10, "2600000.125"},
      {20, "-1200000.5"},
      {70, "3"},
      {90, "70000"},
      {290, "1"},
      {0, "ENDSEC"},
      {0, "EOF"}}},
    {"comments are skipped",
     {{999, "written by a test"}, {0, "SECTION"}, {999, "inside"}, {2, "HEADER"}, {0, "EOF"}}},
    {"empty strings and blanks inside values are kept",
     {{0, "SECTION"}, {1, ""}, {1, " two  words "}, {5, ""}, {0, "EOF"}}},
    {"codes above 255 and extended data",
     {{0, "SECTION"},
      {330, "1F"},
      {1001, "APP"},
      {1000, "x"},
      {1071, "123456"},
      {1040, "0.25"},
      {0, "EOF"}}},
};

// Writes each case in each form and reads it twice, from memory and from a source. Both runs are
// held against the written groups, not against each other, so a mistake common to both is still
// found.
TEST(Tokenizer, PairsRoundTripInEveryForm)
{
    for (const PairCase& c : kPairCases) {
        for (const Form form : kAllForms) {
            SCOPED_TRACE(std::string(c.name) + " / " + formName(form));
            const std::string bytes = encode(c.groups, form);
            const Tokens memory = tokenize(bytes);
            EXPECT_EQ(memory.error, "");
            EXPECT_EQ(memory.pairs, shown(c.groups));
            // The same bytes from a source that trickles them through the window.
            TrickleSource source(bytes, 5);
            // With pieces of 5 bytes a value such as "SECTION" cannot arrive in one read, so the
            // buffer has to join values that are split between reads.
            dxf::InputBuffer input(source);
            const Tokens trickled = tokenize(input);
            EXPECT_EQ(trickled.error, "");
            EXPECT_EQ(trickled.pairs, shown(c.groups));
        }
    }
}

// Steps back by one pair in the middle of the drawing. The checks after it matter as much as the
// repeat: unread() must hand the pair out once more and then let reading go on with the following
// one.
TEST(Tokenizer, UnreadHandsTheSamePairOutOnce)
{
    for (const Form form : kAllForms) {
        SCOPED_TRACE(formName(form));
        const std::string bytes = encode({{0, "SECTION"}, {10, "1.5"}, {0, "EOF"}}, form);
        dxf::InputBuffer input(bytes);
        dxf::Warnings warnings;
        const auto tokenizer = dxf::makeTokenizer(input, warnings);
        dxf::Group group;
        ASSERT_TRUE(tokenizer->next(group));
        ASSERT_TRUE(tokenizer->next(group));
        // The pair taken back is 10:1.5, the second one read. The next call has to return it
        // again, and the call after that has to give EOF, not 1.5 a second time.
        tokenizer->unread();
        ASSERT_TRUE(tokenizer->next(group));
        EXPECT_EQ(show(group), "10:1.5");
        ASSERT_TRUE(tokenizer->next(group));
        EXPECT_EQ(show(group), "0:EOF");
        EXPECT_FALSE(tokenizer->next(group));
    }
}

// A position names the start of a pair, that is its code and not its value. In text it is a line
// number counted from 1, in binary a byte offset counted from 0.
TEST(Tokenizer, PositionsAreLinesOrByteOffsets)
{
    const Groups groups = {{0, "SECTION"}, {999, "c"}, {2, "ENTITIES"}, {0, "EOF"}};
    dxf::Warnings warnings;
    const std::string ascii = encode(groups, Form::Crlf);
    dxf::InputBuffer asciiInput(ascii);
    auto tokenizer = dxf::makeTokenizer(asciiInput, warnings);
    dxf::Group group;
    tokenizer->next(group);
    tokenizer->next(group);
    EXPECT_EQ(group.position, 5u); // the comment's two lines are counted
    const std::string binary = encode(groups, Form::Binary);
    dxf::InputBuffer binaryInput(binary);
    tokenizer = dxf::makeTokenizer(binaryInput, warnings);
    tokenizer->next(group);
    tokenizer->next(group);
    // 22 bytes of sentinel, 2 bytes for code 0 and 8 for "SECTION" with its NUL put the second
    // pair at offset 32. The sum has no place for the 999 comment, so it holds only as long as the
    // helper leaves comments out of the binary form.
    EXPECT_EQ(group.position, 22u + 2 + 8);
}

// Input given byte by byte, for oddities that encode() is not used to write. It names the pairs
// that must still come out and the one warning that is looked up.
struct RawCase
{
    const char* name;
    std::string bytes;
    std::vector<std::string> pairs;
    dxf::Warning warning;
    // Compared exactly: two code lines with a trailing blank must count 2, so a warning raised
    // once per file would fail the first case.
    std::uint64_t count;
};

// Untidy ASCII that is still unambiguous: read, with the oddity counted.
TEST(Tokenizer, UntidyAsciiIsReadWithAWarning)
{
    const RawCase cases[] = {
        {"trailing blanks after codes (Inkscape R12)",
         " 0 \nSECTION\n  2 \nHEADER\n",
         {"0:SECTION", "2:HEADER"},
         dxf::Warning::BlanksAroundCode,
         2},
        {"tabs around a code",
         "\t9\t\n$ACADVER\n",
         {"9:$ACADVER"},
         dxf::Warning::BlanksAroundCode,
         1},
        {"no line end after EOF",
         "0\nSECTION\n0\nEOF",
         {"0:SECTION", "0:EOF"},
         dxf::Warning::MissingFinalNewline,
         1},
        {"no line end, CRLF file",
         "0\r\nSECTION\r\n0\r\nEOF",
         {"0:SECTION", "0:EOF"},
         dxf::Warning::MissingFinalNewline,
         1},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Tokens tokens = tokenize(c.bytes);
        EXPECT_EQ(tokens.error, "");
        EXPECT_EQ(tokens.pairs, c.pairs);
        EXPECT_EQ(tokens.warnings.count(c.warning), c.count);
    }
}

// A lone CR ends a line just as LF does, and a UTF-8 byte-order mark before the first code is
// dropped instead of becoming part of it. The blank after \xBF also ends the escape, which would
// otherwise take in a following hex digit.
TEST(Tokenizer, OtherLineEndsAndByteOrderMark)
{
    EXPECT_EQ(tokenize("0\rSECTION\r2\rHEADER\r").pairs,
              (std::vector<std::string>{"0:SECTION", "2:HEADER"}));
    EXPECT_EQ(tokenize("\xEF\xBB\xBF  0\nSECTION\n").pairs,
              (std::vector<std::string>{"0:SECTION"}));
}

// Shared by the tokenizer and structure tests. The message is compared whole, with path and
// position, so a change of wording in the library has to be repeated here.
struct ErrorCase
{
    const char* name;
    std::string bytes;
    std::string message;
};

TEST(Tokenizer, BadInputGivesAPlacedError)
{
    // A correct start for the damaged binary cases. It is 22 + (2 + 8) + (2 + 9) = 43 bytes long,
    // so the group appended to it begins at byte 43, the offset their messages name.
    const std::string binaryHead = encode({{0, "SECTION"}, {2, "ENTITIES"}}, Form::Binary);
    // Inputs holding NUL bytes pass their length to std::string, since the plain constructor would
    // stop at the first NUL; change the bytes and the length must follow. The UTF-16 literals are
    // split because "\0" directly before the digit 0 would be read as one octal escape. Binary
    // codes are two bytes, low byte first: \x14\x05 is 5 * 256 + 20 = 1300. "0x" and "+2x" begin
    // with a valid number, so they check that the whole code line is parsed and not just its
    // start.
    const ErrorCase cases[] = {
        {"letter O for zero", "  0\nSECTION\n 1O\nx\n",
         "t.dxf:3: group code \"1O\" is not a number"},
        {"hex-looking code", "0\nSECTION\n0x\nx\n", "t.dxf:3: group code \"0x\" is not a number"},
        {"signed code", "0\nSECTION\n+2x\nx\n", "t.dxf:3: group code \"+2x\" is not a number"},
        {"empty code line", "0\nSECTION\n\nx\n", "t.dxf:3: group code \"\" is not a number"},
        {"code out of range", "0\nSECTION\n99999\nx\n",
         "t.dxf:3: group code \"99999\" is not a number"},
        {"value missing at the end", "0\nSECTION\n  2\n",
         "t.dxf:3: the file ends after group code 2, before its value (truncated?)"},
        {"cut in the blanks before a code", "0\nSECTION\n  2\nENTITIES\n  ",
         "t.dxf:5: the file ends inside a group code line (truncated?)"},
        {"empty file", "", "t.dxf: the file is empty"},
        {"only blank lines", "\n\n  \r\n", "t.dxf: the file is empty"},
        {"not DXF", "hello\nworld\n",
         "t.dxf:1: not a DXF file: the first line \"hello\" is not a group code"},
        {"UTF-16, little end first",
         std::string("\xFF\xFE \0 \0"
                     "0\0\r\0\n\0",
                     12),
         "t.dxf: the file is UTF-16 text (it starts with a UTF-16 byte-order mark), not DXF: save "
         "it again as ASCII or UTF-8 text"},
        {"UTF-16, big end first",
         std::string("\xFE\xFF\0 \0 \0"
                     "0\0\r\0\n",
                     12),
         "t.dxf: the file is UTF-16 text (it starts with a UTF-16 byte-order mark), not DXF: save "
         "it again as ASCII or UTF-8 text"},
        {"DWG", std::string("AC1015\0\0\0\0\0\x01\x02", 13),
         "t.dxf: this is a DWG drawing, not DXF"},
        {"ZIP archive", std::string("PK\x03\x04\x14\0\0\0\x08\0plan.dxf", 18),
         "t.dxf: the file is a ZIP archive, not DXF: unpack the drawing from it first"},
        {"gzip-compressed", std::string("\x1F\x8B\x08\x08\0\0\0\0\0\x03plan.dxf", 18),
         "t.dxf: the file is gzip-compressed, not DXF: unpack it first (gunzip)"},
        {"binary sentinel without CR", std::string("AutoCAD Binary DXF\n\x1a\0\0\0SECTION\0", 30),
         "t.dxf: byte 18: damaged binary DXF sentinel: \"\\r\\n\\x1a\\0\" expected after \"AutoCAD "
         "Binary DXF\" (was the file converted as text?)"},
        {"binary cut inside a real", binaryHead + std::string("\x0a\0\1\2\3", 5),
         "t.dxf: byte 43: the file ends inside the value of group 10 (truncated?)"},
        {"binary cut inside a string", binaryHead + std::string("\x08\0Punk", 6),
         "t.dxf: byte 43: the file ends inside the value of group 8 (truncated?)"},
        {"binary code of no known type", binaryHead + std::string("\x14\x05\0\0", 4),
         "t.dxf: byte 43: group code 1300 has no known value type, so the binary file cannot be "
         "read on"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokenize(c.bytes).error, c.message);
    }
}

TEST(Tokenizer, LineLongerThanTheLimitIsAnError)
{
    std::string bytes = "0\nSECTION\n1\n" + std::string(dxf::kMaxLineLength + 10, 'x') + "\n";
    EXPECT_EQ(tokenize(bytes).error, "t.dxf:4: line is longer than 1048576 bytes");
    TrickleSource source(bytes, 100000);
    dxf::InputBuffer input(source);
    EXPECT_EQ(tokenize(input).error, "t.dxf:4: line is longer than 1048576 bytes");
    // A line just under the limit is fine, also across refills.
    bytes = "0\nSECTION\n1\n" + std::string(dxf::kMaxLineLength - 1, 'x') + "\n0\nEOF\n";
    // 1048575 characters in pieces of 300000 need at least four reads, so the line has to be kept
    // together while the window is filled again and again.
    TrickleSource fine(bytes, 300000);
    dxf::InputBuffer fineInput(fine);
    EXPECT_EQ(tokenize(fineInput).pairs.size(), 3u);
}

// The limit is the same for every line end: the CR of CRLF is not counted. A binary string is
// held to the same number of bytes, its closing NUL not counted.
TEST(Tokenizer, TheLimitIsExactInEveryLineEndAndInBinary)
{
    // One string of exactly the limit and one a single byte longer, so a comparison that is off by
    // one fails on one side or the other.
    const std::string atLimit(dxf::kMaxLineLength, 'x');
    const std::string overLimit(dxf::kMaxLineLength + 1, 'x');
    // A 22-byte sentinel, the pair 0 SECTION in 10 bytes, then code 1 with its string still to
    // come. That code stands at byte 32, which is the offset in the error for the overlong string.
    const std::string binaryHead =
        std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\0SECTION\0\x01\0", 12);
    const struct
    {
        const char* name;
        std::string bytes;
        std::string error; // empty: read
    } cases[] = {
        {"LF at the limit", "0\nSECTION\n1\n" + atLimit + "\n0\nEOF\n", ""},
        {"CRLF at the limit", "0\r\nSECTION\r\n1\r\n" + atLimit + "\r\n0\r\nEOF\r\n", ""},
        {"CR alone at the limit", "0\rSECTION\r1\r" + atLimit + "\r0\rEOF\r", ""},
        {"last line at the limit without a line end", "0\nSECTION\n1\n" + atLimit, ""},
        {"LF one over", "0\nSECTION\n1\n" + overLimit + "\n",
         "t.dxf:4: line is longer than 1048576 bytes"},
        {"CRLF one over", "0\r\nSECTION\r\n1\r\n" + overLimit + "\r\n",
         "t.dxf:4: line is longer than 1048576 bytes"},
        {"last line one over", "0\nSECTION\n1\n" + overLimit,
         "t.dxf:4: line is longer than 1048576 bytes"},
        {"binary string at the limit", binaryHead + atLimit + std::string("\0", 1), ""},
        {"binary string one over", binaryHead + overLimit + std::string("\0", 1),
         "t.dxf: byte 32: string of group 1 is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is read once with the whole file in a single piece and once in pieces of
        // 300000 bytes, so the limit must not depend on where a read happens to end.
        for (const std::size_t chunk : {c.bytes.size(), std::size_t(300000)}) {
            TrickleSource source(c.bytes, chunk);
            dxf::InputBuffer input(source);
            const Tokens result = tokenize(input);
            EXPECT_EQ(result.error, c.error);
            if (c.error.empty()) {
                // Two is the smallest count among the readable cases: the one without a final line
                // end and the binary one hold just SECTION and the long value, while the others
                // add EOF.
                EXPECT_GE(result.pairs.size(), 2u);
            }
        }
    }
}

// The section is left open and there is no EOF pair. That is no error here, because the tokenizer
// looks at pairs alone; readStructure() would reject the same text.
TEST(Tokenizer, ProgressIsReportedAndCanCancel)
{
    std::string bytes = "0\nSECTION\n";
    // Three chunks' worth of text, so that progress is due several times and not just at the end.
    while (bytes.size() < 3 * dxf::InputBuffer::kChunk)
        bytes += "1\nsome text on a line\n";
    std::vector<std::uint64_t> done;
    // The callback receives the bytes done so far and the total, and returning true lets reading
    // go on. It refers to bytes and done, so both must outlive the buffer, and bytes must keep its
    // size while the file is read.
    dxf::InputBuffer input(bytes, [&](std::uint64_t part, std::uint64_t total) {
        EXPECT_EQ(total, bytes.size());
        done.push_back(part);
        return true;
    });
    EXPECT_EQ(tokenize(input).error, "");
    ASSERT_GE(done.size(), 3u);
    // The last report has to reach the full size, or a progress display would stop short of the
    // end.
    EXPECT_EQ(done.back(), bytes.size());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));

    // Returns false as soon as a report reaches one chunk. Reading then stops with an error that
    // has a path but no line, since the place in the file is not to blame.
    dxf::InputBuffer cancelled(
        bytes, [](std::uint64_t part, std::uint64_t) { return part < dxf::InputBuffer::kChunk; });
    EXPECT_EQ(tokenize(cancelled).error, "t.dxf: reading cancelled");
}

// Records what the structure layer hands on, one line per event.
class EventSink final : public dxf::StructureSink
{
public:
    // In the order of the calls, which is part of what the tests compare.
    std::vector<std::string> events;

    void sectionBegin(std::string_view name) override
    {
        events.push_back("section " + std::string(name));
    }
    void headerVariable(const dxf::Record& record) override { add("header", record); }
    void tableRecord(std::string_view table, const dxf::Record& record) override
    {
        add("table " + std::string(table), record);
    }
    void blockBegin(const dxf::Record& record) override { add("block", record); }
    void blockEntity(const dxf::Record& record) override { add("block entity", record); }
    void blockEnd() override { events.push_back("end block"); }
    // The word at the front tells the kinds apart. UntidyStructureIsReadWithAWarning counts lines
    // that start with "entity ", so "block entity" must not begin that way.
    void entity(const dxf::Record& record) override { add("entity", record); }

    // Each group's value line as well, for comparisons of two ways of reading.
    bool withLines = false;

private:
    // Builds one line from the kind, the record's type and its groups in file order, such as
    // "table LAYER LAYER 2=Punkte 70=0", where the first LAYER is the table and the second the
    // record's type. The text is copied, so the event stays valid after the record is gone.
    void add(const std::string& what, const dxf::Record& record)
    {
        std::string line = what + " " + record.type();
        // Positions are left out unless asked for, because the expected events of the first
        // structure test are written without them.
        if (withLines)
            line += "@" + std::to_string(record.position());
        for (const dxf::RecordGroup& group : record.groups()) {
            line += " " + std::to_string(group.code) + "=" + std::string(record.text(group));
            if (withLines)
                line += "@" + std::to_string(record.valuePosition(group));
        }
        events.push_back(line);
    }
};

struct Structured
{
    EventSink sink;
    dxf::Warnings warnings;
    std::string error;
};

// Unlike the tokenizer, readStructure() takes the path itself and returns the error instead of
// throwing it. Events and warnings from before an error stay in the result.
Structured structure(std::string_view bytes)
{
    Structured result;
    dxf::InputBuffer input(bytes);
    if (const auto error = dxf::readStructure("t.dxf", input, result.sink, result.warnings))
        result.error = error->message();
    return result;
}

// One drawing with the six section kinds used here. The lines that only bracket things, such as
// ENDSEC, TABLE with its own groups and ENDTAB, give no event, and the contents of CLASSES and
// OBJECTS are passed over, so these two show up by name alone.
TEST(Structure, SectionsTablesBlocksAndEntities)
{
    const Groups groups = {
        {0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1015"},     {9, "$EXTMIN"},
        {10, "1"},      {20, "2"},      {0, "ENDSEC"},   {0, "SECTION"},    {2, "CLASSES"},
        {0, "CLASS"},   {1, "X"},       {0, "ENDSEC"},   {0, "SECTION"},    {2, "TABLES"},
        {0, "TABLE"},   {2, "LAYER"},   {70, "1"},       {0, "LAYER"},      {2, "Punkte"},
        {70, "0"},      {0, "ENDTAB"},  {0, "ENDSEC"},   {0, "SECTION"},    {2, "BLOCKS"},
        {0, "BLOCK"},   {2, "B"},       {0, "LINE"},     {8, "0"},          {0, "ENDBLK"},
        {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"},      {8, "Punkte"},
        {0, "ENDSEC"},  {0, "SECTION"}, {2, "OBJECTS"},  {0, "DICTIONARY"}, {0, "ENDSEC"},
        {0, "EOF"}};
    const std::vector<std::string> expected = {
        "section HEADER",  "header $ACADVER 1=AC1015", "header $EXTMIN 10=1 20=2",
        "section CLASSES", "section TABLES",           "table LAYER LAYER 2=Punkte 70=0",
        "section BLOCKS",  "block BLOCK 2=B",          "block entity LINE 8=0",
        "end block",       "section ENTITIES",         "entity POINT 8=Punkte",
        "section OBJECTS"};
    for (const Form form : kAllForms) {
        SCOPED_TRACE(formName(form));
        Structured result = structure(encode(groups, form));
        EXPECT_EQ(result.error, "");
        // The exact text is compared for the LF and CRLF forms; for the other forms the number of
        // events has to match.
        if (form == Form::Lf || form == Form::Crlf) {
            EXPECT_EQ(result.sink.events, expected);
        } else {
            EXPECT_EQ(result.sink.events.size(), expected.size());
        }
        // The drawing has a HEADER, closes what it opens and ends in EOF, so a warning here would
        // be a false one.
        EXPECT_TRUE(result.warnings.empty());
    }
}

// Records are read from memory with their values left in place, and from a source in chunks
// with copies; pairs in the usual form are read in bulk and others one at a time. Whichever way
// and wherever the window ends, the records, their lines, the warnings and the error are alike.
TEST(Structure, RecordsAreAlikeInPlaceAndFromChunksWhereverTheWindowEnds)
{
    // The first case keeps to code lines padded to three characters and includes an empty value;
    // the second mixes in " 8 ", a tab, "020" and a comment within a record. The 300-character
    // value is longer than the largest step of 64, so it is always spread over several reads. The
    // last two end in an error, which must be alike as well.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain records",
         "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\n1A\n330\n1F\n100\nAcDbEntity\n  8\nPunkte\n"
         " 10\n2607415.649\n 20\n1201599.104\n 30\n539.301\n  0\nTEXT\n  8\nNummer\n  1\n\n"
         " 40\n0.5\n  0\nENDSEC\n  0\nEOF\n"},
        {"CRLF, odd code lines and comments inside records",
         "0\r\nSECTION\r\n2\r\nENTITIES\r\n  0\r\nPOINT\r\n 8 \r\nP\r\n\t10\r\n1\r\n"
         "999\r\nnote\r\n020\r\n2\r\n1001\r\nAPP\r\n1040\r\n0.5\r\n  0\r\nLINE\r\n"
         "101\r\nEmbedded Object\r\n 10\r\n9\r\n  0\r\nENDSEC\r\n  0\r\nEOF"},
        {"a value longer than a window's step, the last line without its end",
         "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\n" + std::string(300, 'x') +
             "\n  8\n0\n  0\nENDSEC\n  0\nEOF"},
        {"cut inside a record", "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n 10\n1.5\n 20\n"},
        {"a bad code inside a record",
         "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n 10\n1.5\n 1O\n2\n  0\nENDSEC\n"},
    };
    // Does the same as structure(), but takes the buffer from the caller, so memory and source
    // share one path, and switches the line numbers on.
    const auto read = [](dxf::InputBuffer& input) {
        Structured result;
        result.sink.withLines = true;
        if (const auto error = dxf::readStructure("t.dxf", input, result.sink, result.warnings))
            result.error = error->message();
        return result;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dxf::InputBuffer memory(c.bytes);
        const Structured inPlace = read(memory);
        // The reading from memory is the yardstick and no expected text is written down. If it
        // gave neither an event nor an error, the comparisons below would pass on nothing.
        ASSERT_FALSE(inPlace.sink.events.empty() && inPlace.error.empty());
        // A step of 1 makes each byte of the file the end of some read; 3, 7 and 64 let the ends
        // fall at differing places within codes, values and line ends.
        for (const std::size_t step : {1u, 3u, 7u, 64u}) {
            SCOPED_TRACE("step " + std::to_string(step));
            TrickleSource source(c.bytes, step);
            dxf::InputBuffer chunks(source);
            const Structured copied = read(chunks);
            EXPECT_EQ(copied.sink.events, inPlace.sink.events);
            EXPECT_EQ(copied.warnings.summary(), inPlace.warnings.summary());
            EXPECT_EQ(copied.error, inPlace.error);
        }
    }
}

// The structure is faulty but its meaning can still be told. What follows a stray group decides: a
// 2 right after ENDSEC names a section whose SECTION is missing, while a 2 after "9 $UCSNAME" is
// the value of that variable and must not open a section called WORLD.
TEST(Structure, UntidyStructureIsReadWithAWarning)
{
    const struct
    {
        const char* name;
        std::string bytes;
        dxf::Warning warning;
        // How many entities must still come through, so that the warning does not hide lost data.
        // A LINE in a block is not counted, which is why the BLOCK case has 0.
        std::size_t entities;
    } cases[] = {
        {"junk after EOF", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nENDSEC\n0\nEOF\nignore this\n",
         dxf::Warning::JunkAfterEof, 1},
        {"no EOF", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nENDSEC\n", dxf::Warning::MissingEof, 1},
        {"two ENTITIES sections",
         "0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n0\nENDSEC"
         "\n0\nEOF\n",
         dxf::Warning::SeveralEntitySections, 2},
        {"header variables between sections",
         "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n9\n$"
         "EXTMIN\n10\n0\n0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nENDSEC\n0\nEOF\n",
         dxf::Warning::GroupsOutsideSection, 1},
        {"no HEADER", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", dxf::Warning::NoHeader, 0},
        {"section not closed",
         "0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n0\nEOF\n",
         dxf::Warning::UnclosedStructure, 1},
        {"table not closed before ENDSEC",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nPOINT\n0\nENDSEC\n0\nEOF\n",
         dxf::Warning::UnclosedStructure, 1},
        {"block not closed before the next BLOCK",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nBLOCK\n2\nC\n0\nENDBLK\n0\nENDSEC\n0\n"
         "EOF\n",
         dxf::Warning::UnclosedStructure, 0},
        {"a group 2 among header variables between sections is no section",
         "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n9\n$"
         "UCSNAME\n2\nWORLD\n0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nENDSEC\n0\nEOF\n",
         dxf::Warning::GroupsOutsideSection, 1},
        {"OBJECTS ended by EOF",
         "0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n0\nE"
         "OF\n",
         dxf::Warning::UnclosedStructure, 1},
        {"ENTITIES ended by EOF", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nEOF\n",
         dxf::Warning::UnclosedStructure, 1},
        {"section name without SECTION (gdal-text-malformed)",
         "0\nSECTION\n2\nTABLES\n0\nENDSEC\n2\nENTITIES\n0\nMTEXT\n0\nENDSEC\n0\nEOF\n",
         dxf::Warning::SectionWithoutStart, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Structured result = structure(c.bytes);
        EXPECT_EQ(result.error, "");
        // At least one, not exactly one, and other warnings are not checked: these inputs have no
        // HEADER section, so more than the named warning can apply.
        EXPECT_GE(result.warnings.count(c.warning), 1u);
        EXPECT_EQ(std::count_if(result.sink.events.begin(), result.sink.events.end(),
                                [](const std::string& e) { return e.rfind("entity ", 0) == 0; }),
                  static_cast<long>(c.entities));
    }
}

TEST(Structure, BrokenStructureIsAnError)
{
    const ErrorCase cases[] = {
        {"entity outside a section", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nPOINT\n0\nEOF\n",
         "t.dxf:7: \"POINT\" outside any section (a \"0 SECTION\" is missing)"},
        {"cut inside ENTITIES", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1.5\n",
         "t.dxf:8: the file ends inside the ENTITIES section (truncated?)"},
        {"section not closed, cut in the next",
         "0\nSECTION\n2\nENTITIES\n0\nPOINT\n0\nSECTION\n2\nBLOCKS\n",
         "t.dxf:10: the file ends inside the BLOCKS section (truncated?)"},
        {"entity in HEADER", "0\nSECTION\n2\nHEADER\n0\nPOINT\n0\nENDSEC\n",
         "t.dxf:5: section HEADER is not closed before \"0 POINT\""},
        {"SECTION without a name", "0\nSECTION\n0\nENDSEC\n",
         "t.dxf:1: \"0 SECTION\" is not followed by a section name (group 2)"},
        {"does not start with a section", "0\nPOINT\n0\nEOF\n",
         "t.dxf:1: not a DXF file: it does not begin with \"0 SECTION\""},
        {"group before the first entity", "0\nSECTION\n2\nENTITIES\n8\nx\n0\nENDSEC\n",
         "t.dxf:5: group 8 where a \"0\" group was expected in the ENTITIES section"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Structured result = structure(c.bytes);
        // Only the error is compared. Events handed on before it are left unchecked, so a sink may
        // well have received records from a file that then fails.
        EXPECT_EQ(result.error, c.message);
    }
}

} // namespace
