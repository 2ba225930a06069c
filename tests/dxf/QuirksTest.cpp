// The quirks table: every row has a small drawing that shows the oddity, is read (not refused),
// counts the row's warning and gives the content the row promises; KNOWN_LIMITS.md lists the
// same rows. Then the reader's limits, each as KNOWN_LIMITS.md states it.
#include "dxf/Quirks.h"

#include "DxfText.h"
#include "ModelSpace.h"
#include "dxf/Reader.h"

#include <cad/DatabaseQueries.h>
#include <cmath>
#include <dbcurves.h>
#include <dbents.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace dxftest;

namespace {

// Builds small drawings as lists of groups, damages them in one particular way, encodes them to
// bytes and has dxf::readDrawing read them from memory. The tests then compare the warnings, the
// error message or the database with what is expected. The helpers are shared by nearly all the
// cases, and many expected messages hold line numbers or byte offsets. In text form a group takes
// two lines, so a group added to point(), text() or the common header moves those places and the
// messages have to follow.
Groups point(const std::string& x, const std::string& layer = "Punkte")
{
    return {{0, "POINT"}, {8, layer}, {10, x}, {20, "2"}, {30, "3"}};
}

// The extra groups come after group 1, so they can add a justification (72) or an alignment point
// (11, 21). Without them the text stands at (1, 2) and is left to the reader's defaults.
Groups text(const std::string& string, Groups extra = {})
{
    Groups groups = {{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "1"}, {1, string}};
    groups.insert(groups.end(), extra.begin(), extra.end());
    return groups;
}

// A drawing whose header ends with these variables.
Groups withHeader(const std::string& acadver, const Groups& variables, const Groups& entities)
{
    Groups groups = drawing(acadver, entities);
    // The header is the first section, so the first ENDSEC is its end. A list of variables that
    // itself starts with ENDSEC closes the header early and leaves the rest between two ENDSEC
    // groups, which is how the HeaderAfterEndsec case is made.
    const auto headerEnd =
        std::find_if(groups.begin(), groups.end(), [](const G& g) { return g.value == "ENDSEC"; });
    groups.insert(headerEnd, variables.begin(), variables.end());
    return groups;
}

Groups concat(Groups first, const Groups& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced. If the pattern is not found the test fails here, as
    // otherwise the undamaged drawing would be read and the case would show nothing. EXPECT is
    // used because ASSERT cannot return from a function that gives back a string.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string lf(const Groups& groups)
{
    return encode(groups, Form::Lf);
}

// Cases patch this text by literal patterns, so they depend on its form: codes padded to three
// characters ("  0", " 10"), LF line ends and a final newline.
const std::string kOnePoint = lf(drawing("AC1015", point("1")));

// A binary drawing with an OBJECTS section whose group 90 is written in 2 bytes, not 4, then
// the groups after; closed: whether the OBJECTS section has its ENDSEC.
std::string binaryWithNarrowGroup90(const Groups& after, bool closed = true)
{
    Groups groups = drawing("AC1015", point("1"));
    groups.pop_back(); // EOF
    // The value 258 is 0x0102, stored as the bytes 02 01 00 00. Cut to 02 01, it makes a reader
    // that expects four bytes take the next group's code (03 00) as well. The following code is
    // then read from the "AC" of ACAD_GROUP: 0x4341, or 17217, the number in the error message
    // further down.
    groups.insert(groups.end(), {{0, "SECTION"},
                                 {2, "OBJECTS"},
                                 {0, "DICTIONARY"},
                                 {5, "C"},
                                 {90, "258"},
                                 {3, "ACAD_GROUP"},
                                 {350, "D"}});
    if (closed)
        groups.push_back({0, "ENDSEC"});
    groups.insert(groups.end(), after.begin(), after.end());
    groups.push_back({0, "EOF"});
    // The patterns hold zero bytes, which would end a plain literal, so their lengths of 6 and 4
    // are given. The Z is the low byte of group code 90.
    std::string bytes = encode(groups, Form::Binary);
    // 90 (Z\0) followed by 258 as four bytes becomes 258 in two.
    return replaced(bytes, std::string("Z\0\x02\x01\0\0", 6), std::string("Z\0\x02\x01", 4));
}

using Check = std::function<void(const AcDbDatabase&)>;

// One row of the quirks table with the bytes that show it. The check runs on the database after a
// successful read.
struct QuirkCase
{
    dxf::Warning kind;
    std::string bytes;
    Check check; // the content the row promises
};

std::vector<QuirkCase> quirkCases()
{
    // These two make checks that are called after quirkCases() has returned, so they capture their
    // values by copy.
    const auto points = [](std::size_t n) {
        return [n](const AcDbDatabase& db) { EXPECT_EQ(modelSpace(db).size(), n); };
    };
    const auto textIs = [](std::string expected, std::size_t index = 0) {
        return [expected, index](const AcDbDatabase& db) {
            const auto* entity = AcDbText::cast(modelSpace(db).at(index));
            ASSERT_TRUE(entity);
            EXPECT_EQ(entity->cadText(), expected);
        };
    };
    Groups noHeader = drawing("AC1015", point("1"));
    // The first nine groups are the whole HEADER section, its ENDSEC included. Without them the
    // drawing has no $ACADVER, and the case expects the version AC1009.
    noHeader.erase(noHeader.begin(), noHeader.begin() + 9);
    Groups outside = drawing("AC1015", point("1"));
    // The last group is EOF, so inserting at end() - 1 puts the header variable between the last
    // ENDSEC and EOF, in no section.
    outside.insert(outside.end() - 1, {{9, "$EXTMIN"}, {10, "0"}});
    Groups twoSections = drawing("AC1015", point("1"));
    twoSections.insert(twoSections.end() - 1,
                       {{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {10, "2"}, {20, "2"}});
    // This goes in front of EOF again, so it lands after the groups inserted just before and
    // closes the second ENTITIES section.
    twoSections.insert(twoSections.end() - 1, {0, "ENDSEC"});
    Groups afterTable = drawing("AC1015", point("1"));
    // One past the first ENDTAB is outside that table but still in the TABLES section. The layer
    // record placed there must be read all the same.
    afterTable.insert(std::find_if(afterTable.begin(), afterTable.end(),
                                   [](const G& g) { return g.value == "ENDTAB"; }) +
                          1,
                      {{0, "LAYER"}, {2, "Extra"}, {70, "0"}, {0, "BLOCK_RECORD"}, {2, "B"}});
    Groups sameHandle = concat(point("1"), point("2"));
    // A point() has five groups. The handle goes in at index 1, after the POINT group, which makes
    // the first point six groups long; the second then starts at index 6, and its handle goes in
    // at index 7.
    sameHandle.insert(sameHandle.begin() + 1, {5, "1F"});
    sameHandle.insert(sameHandle.begin() + 7, {5, "1F"});
    return {
        {dxf::Warning::JunkAfterEof, kOnePoint + "trash\n", points(1)},
        {dxf::Warning::MissingEof, replaced(kOnePoint, "  0\nEOF\n", ""), points(1)},
        {dxf::Warning::MissingFinalNewline, kOnePoint.substr(0, kOnePoint.size() - 1), points(1)},
        {dxf::Warning::BlanksAroundCode, replaced(kOnePoint, "  0\nEOF", " 0 \nEOF"), points(1)},
        {dxf::Warning::GroupsOutsideSection, lf(outside), points(1)},
        {dxf::Warning::SectionWithoutStart,
         replaced(kOnePoint, "  0\nSECTION\n  2\nENTITIES", "  2\nENTITIES"), points(1)},
        {dxf::Warning::UnclosedStructure, replaced(kOnePoint, "  0\nENDSEC\n  0\nEOF", "  0\nEOF"),
         points(1)},
        {dxf::Warning::NoHeader, lf(noHeader),
         [](const AcDbDatabase& db) { EXPECT_EQ(cad::version(db), "AC1009"); }},
        {dxf::Warning::HeaderAfterEndsec,
         lf(withHeader("AC1015", {{0, "ENDSEC"}, {9, "$LUPREC"}, {70, "6"}}, point("1"))),
         [](const AcDbDatabase& db) { EXPECT_EQ(db.luprec(), 6); }},
        {dxf::Warning::SeveralEntitySections, lf(twoSections), points(2)},
        {dxf::Warning::RecordOutsideTable, lf(afterTable),
         [](const AcDbDatabase& db) { EXPECT_FALSE(cad::layerId(db, "Extra").isNull()); }},
        {dxf::Warning::UnreadableStretch, binaryWithNarrowGroup90({}), points(1)},
        {dxf::Warning::EmptyHandle,
         lf(drawing("AC1015", {{0, "POINT"}, {5, ""}, {8, "P"}, {10, "1"}, {20, "2"}})), points(1)},
        {dxf::Warning::DuplicateHandle, lf(drawing("AC1015", sameHandle)), points(2)},
        {dxf::Warning::UndeclaredCodepage, lf(drawing("AC1009", text("\xE4"))), textIs("ä")},
        {dxf::Warning::UnknownCodepage,
         lf(withHeader("AC1015", {{9, "$DWGCODEPAGE"}, {3, "KLINGON"}}, text("\xE4"))),
         textIs("ä")},
        {dxf::Warning::Utf8Text,
         lf(withHeader("AC1015", {{9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}},
                       concat(text("\xD0\x81"), text("\xC3\xBC")))),
         [](const AcDbDatabase& db) {
             // Both strings are UTF-8 although the header declares ANSI_1252. The byte 0x81 of the
             // first has no character in that code page. The second would be valid in it, but must
             // be read as UTF-8 too.
             EXPECT_EQ(AcDbText::cast(modelSpace(db).at(0))->cadText(), "Ё");
             EXPECT_EQ(AcDbText::cast(modelSpace(db).at(1))->cadText(), "ü"); // not "Ã¼"
         }},
        {dxf::Warning::ReplacedBytes,
         lf(withHeader("AC1015", {{9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}}, text("a\x81z"))),
         textIs("a\xEF\xBF\xBDz")},
        {dxf::Warning::IntegerWrittenAsReal,
         lf(drawing("AC1015", text("1", {{72, "1.0"}, {11, "5"}, {21, "6"}}))),
         [](const AcDbDatabase& db) {
             // "1.0" stands for a whole number and is taken as 1, centred. "1.5" in the same group
             // is an error, as a later test shows.
             EXPECT_EQ(AcDbText::cast(modelSpace(db).at(0))->horizontalMode(), AcDb::kTextCenter);
         }},
        {dxf::Warning::MissingPoint,
         lf(drawing("AC1015", {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}})),
         [](const AcDbDatabase& db) {
             // With neither group 11 nor 21 the end falls to the origin. A LINE that has one of
             // the two without the other is refused instead.
             const auto* line = AcDbLine::cast(modelSpace(db).at(0));
             ASSERT_TRUE(line);
             EXPECT_EQ(line->startPoint(), AcGePoint3d(1, 2, 0));
             EXPECT_EQ(line->endPoint(), AcGePoint3d(0, 0, 0));
         }},
        {dxf::Warning::JustifiedTextWithoutAlignment, lf(drawing("AC1015", text("1", {{72, "2"}}))),
         [](const AcDbDatabase& db) {
             // Right-justified text (72 is 2) without groups 11 and 21 takes its insertion point
             // (1, 2) as the alignment point.
             EXPECT_EQ(AcDbText::cast(modelSpace(db).at(0))->alignmentPoint(),
                       AcGePoint3d(1, 2, 0));
         }},
        {dxf::Warning::JustificationOutOfRange,
         lf(drawing("AC1015", text("1", {{72, "7"}, {11, "5"}, {21, "6"}}))),
         [](const AcDbDatabase& db) {
             // No horizontal mode has the number 7, so the text becomes left-justified and the
             // alignment point given as (5, 6) is dropped for the insertion point.
             const auto* text = AcDbText::cast(modelSpace(db).at(0));
             EXPECT_EQ(text->horizontalMode(), AcDb::kTextLeft);
             EXPECT_EQ(text->alignmentPoint(), AcGePoint3d(1, 2, 0));
         }},
        {dxf::Warning::LayerNotInTable, lf(drawing("AC1015", point("1", "Nope"))),
         [](const AcDbDatabase& db) { EXPECT_FALSE(cad::layerId(db, "Nope").isNull()); }},
        {dxf::Warning::EntityWithoutLayer,
         lf(drawing("AC1015", {{0, "POINT"}, {10, "1"}, {20, "2"}})),
         [](const AcDbDatabase& db) {
             // A missing group 8 means layer 0, not a layer with an empty name.
             EXPECT_EQ(modelSpace(db).at(0)->layerId(), db.layerZero());
         }},
        {dxf::Warning::BadHeaderValue,
         lf(withHeader("AC1015", {{9, "$LUNITS"}, {70, "99999999999999999999"}}, point("1"))),
         [](const AcDbDatabase& db) { EXPECT_EQ(db.lunits(), 2); }},
        {dxf::Warning::UnknownEntity,
         lf(drawing("AC1015", concat({{0, "HATCH"}, {8, "0"}, {10, "1"}}, point("1")))), points(1)},
    };
}

TEST(Quirks, EveryRowReadsItsFixtureWithItsWarning)
{
    // A set, so that two cases for one warning count once when its size is compared with the
    // number of rows at the end.
    std::set<dxf::Warning> covered;
    for (const QuirkCase& c : quirkCases()) {
        const dxf::Quirk& row = dxf::quirk(c.kind);
        SCOPED_TRACE(std::string(row.looksLike));
        covered.insert(c.kind);
        const dxf::Drawing result = dxf::readDrawing(c.bytes, "q.dxf");
        ASSERT_TRUE(result.ok()) << result.error->message();
        // At least one rather than exactly one, since a fixture may show its oddity more than
        // once.
        EXPECT_GE(result.warnings.count(c.kind), 1u);
        // An ASSERT that fails in a check leaves only the check; the loop goes on with the next
        // row.
        c.check(*result.database);
        // The summary names the oddity with the row's words, for one in the singular.
        const std::string_view words = result.warnings.count(c.kind) == 1 ? row.one : row.summary;
        bool named = false;
        // Unknown entities are exempt because their summary line is built around the entity's
        // type, such as "1 entity of type WIPEOUT not read", and need not hold the row's words.
        for (const std::string& line : result.warnings.summary())
            named = named || line.find(words) != std::string::npos ||
                    c.kind == dxf::Warning::UnknownEntity;
        EXPECT_TRUE(named) << words;
    }
    EXPECT_EQ(covered.size(), dxf::quirks().size()) << "a quirk without a fixture";
}

TEST(Quirks, TheSummaryCountsOneInTheSingular)
{
    // Fills a Warnings object directly, without reading a drawing, so that counts and places can
    // be chosen freely.
    const auto summaryOf = [](const std::function<void(dxf::Warnings&)>& add) {
        dxf::Warnings warnings;
        add(warnings);
        return warnings.summary();
    };
    using dxf::PositionKind;
    using dxf::Warning;
    const struct
    {
        const char* name;
        std::function<void(dxf::Warnings&)> add;
        std::vector<std::string> lines;
    } cases[] = {
        {"one layer",
         [](dxf::Warnings& w) { w.add(Warning::LayerNotInTable, PositionKind::Line, 55); },
         {"1 layer used by entities but missing from the LAYER table, added (at line 55)"}},
        {"two layers",
         [](dxf::Warnings& w) {
             w.add(Warning::LayerNotInTable, PositionKind::Line, 55);
             w.add(Warning::LayerNotInTable, PositionKind::Line, 70);
         },
         {"2 layers used by entities but missing from the LAYER table, added (first at line 55)"}},
        {"once a drawing, no count",
         [](dxf::Warnings& w) {
             // Neither can occur twice in a drawing, so the line has no number in front; the
             // second was added without a position and so names no place.
             w.add(Warning::NoHeader, PositionKind::Line, 1);
             w.add(Warning::UndeclaredCodepage);
         },
         {"no HEADER section (at line 1)", "no $DWGCODEPAGE, text read as the default code page"}},
        {"bytes",
         [](dxf::Warnings& w) {
             w.add(Warning::ReplacedBytes, PositionKind::Offset, 300);
             // The last argument is how many are added at once: three entities, the first at byte
             // 200. The line comes before the one for ReplacedBytes although it was added later,
             // so the summary does not follow the order of adding.
             w.add(Warning::EmptyHandle, PositionKind::Offset, 200, 3);
         },
         {"3 entities with an empty handle (first at byte 200)",
          "1 byte not valid in the drawing's encoding, replaced by U+FFFD (at byte 300)"}},
        {"entity types",
         [](dxf::Warnings& w) {
             // Types are counted apart. HATCH comes first in the summary although WIPEOUT was
             // added first and stands earlier in the drawing.
             w.addUnknownEntity("WIPEOUT", PositionKind::Line, 65);
             w.addUnknownEntity("HATCH", PositionKind::Line, 80);
             w.addUnknownEntity("HATCH", PositionKind::Line, 90);
         },
         {"2 entities of type HATCH not read (first at line 80)",
          "1 entity of type WIPEOUT not read (at line 65)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole lists are compared, so the order and the number of lines count as well as their
        // words.
        EXPECT_EQ(summaryOf(c.add), c.lines);
    }
}

// A value the drawing holds is named with its place, so that the user can find it.
TEST(Quirks, TheSummaryNamesTheValueAndItsPlace)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"unknown code page",
         lf(withHeader("AC1015", {{9, "$DWGCODEPAGE"}, {3, "KLINGON"}}, text("\xE4"))),
         "unknown $DWGCODEPAGE, text read as the default code page (at line 20: \"KLINGON\")"},
        {"repeated handle, binary",
         encode(drawing("AC1015", {{0, "POINT"},
                                   {5, "2B"},
                                   {10, "1"},
                                   {20, "2"},
                                   {0, "POINT"},
                                   {5, "2b"},
                                   {10, "3"},
                                   {20, "4"}}),
                Form::Binary),
         "1 entity whose handle another entity has too (at byte 209: handle 2B, first used at byte "
         "176)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const dxf::Drawing result = dxf::readDrawing(c.bytes, "q.dxf");
        ASSERT_TRUE(result.ok()) << result.error->message();
        const std::vector<std::string> summary = result.warnings.summary();
        // Other warnings may stand beside the expected one, so the line only has to be among them,
        // word for word.
        EXPECT_NE(std::find(summary.begin(), summary.end(), c.line), summary.end())
            << ::testing::PrintToString(summary);
    }
}

TEST(Quirks, KnownLimitsListsEveryRow)
{
    // If the document cannot be opened the text stays empty and the search fails for each row, so
    // a wrong OSTREL_SOURCE_DIR is noticed.
    std::ifstream in(std::filesystem::path(OSTREL_SOURCE_DIR) / "platform/dxf/KNOWN_LIMITS.md");
    std::stringstream document;
    document << in.rdbuf();
    for (const dxf::Quirk& row : dxf::quirks()) {
        SCOPED_TRACE(std::string(row.looksLike));
        // The table row is rebuilt from the quirk's own fields and must match to the character,
        // blanks around the bars included. A change of wording in the code therefore needs the
        // same change in the document.
        const std::string line = "| " + std::string(row.looksLike) + " | " +
                                 std::string(row.writtenBy) + " | " + std::string(row.readAs) +
                                 " |";
        EXPECT_NE(document.str().find(line), std::string::npos);
    }
}

// What stays an error next to a tolerated quirk, with the exact message.
TEST(Quirks, WhatWouldBeAmbiguousStaysAnError)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"integer with a fraction", lf(drawing("AC1015", text("1", {{72, "1.5"}}))),
         "q.dxf:50: value \"1.5\" of group 72 is not an integer"},
        {"POINT without its place", lf(drawing("AC1015", {{0, "POINT"}, {8, "0"}, {30, "1"}})),
         "q.dxf:37: POINT has no group 10 (a required point)"},
        {"LINE end with x and no y",
         lf(drawing("AC1015", {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}})),
         "q.dxf:37: LINE has no group 21"},
        {"unreadable stretch and a section starting before the next ENDSEC",
         binaryWithNarrowGroup90({{0, "SECTION"}, {2, "ACDSDATA"}, {0, "ENDSEC"}}, false),
         "q.dxf: byte 275: group code 17217 has no known value type, so the binary file cannot be "
         "read on"},
        {"bytes of 0x80 and above in a message",
         replaced(kOnePoint, " 10\n1\n", " 10\n1\xC3\xA9\n"),
         "q.dxf:42: value \"1\\xC3\\xA9\" of group 10 is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const dxf::Drawing result = dxf::readDrawing(c.bytes, "q.dxf");
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->message(), c.message);
    }
}

// Numbers at the edges of what a double and a unit variable hold, as KNOWN_LIMITS.md states.
TEST(Limits, NumbersAtTheEdges)
{
    // The smallest double above zero is about 4.9e-324, so 1e-400 becomes zero and keeps its sign,
    // without an error. The largest is about 1.8e308, so 1e400 is refused. 2147483648 is 2^31, one
    // more than a 32-bit integer holds; for a unit variable that gives a warning, not an error.
    const struct
    {
        const char* name;
        Groups header;
        std::string x;
        std::string error;    // empty: read
        double readX;         // the POINT's x when read
        std::uint64_t warned; // unit variables out of range
    } cases[] = {
        {"a number too small for a double", {}, "1e-400", "", 0.0, 0},
        {"a negative one", {}, "-1e-400", "", -0.0, 0},
        {"a number too large",
         {},
         "1e400",
         "q.dxf:42: value \"1e400\" of group 10 is not a number",
         0,
         0},
        {"$LUPREC past a 32-bit integer", {{9, "$LUPREC"}, {70, "2147483648"}}, "1", "", 1.0, 1},
        {"$LUNITS past any integer",
         {{9, "$LUNITS"}, {70, "99999999999999999999"}},
         "1",
         "",
         1.0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const dxf::Drawing result =
            dxf::readDrawing(lf(withHeader("AC1015", c.header, point(c.x))), "q.dxf");
        if (!c.error.empty()) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->message(), c.error);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error->message();
        const auto* p = AcDbPoint::cast(modelSpace(*result.database).at(0));
        EXPECT_EQ(p->position().x, c.readX);
        // 0.0 and -0.0 compare equal, so the sign bit is checked on its own.
        EXPECT_EQ(std::signbit(p->position().x), std::signbit(c.readX));
        EXPECT_EQ(result.warnings.count(dxf::Warning::BadHeaderValue), c.warned);
        // Both units are the same in all the cases that are read: a value out of range leaves them
        // as they are in a drawing without the extra variable.
        EXPECT_EQ(result.database->lunits(), 2);
        EXPECT_EQ(result.database->luprec(), 3);
    }
}

} // namespace
