// Reading drawings into the cad database: header, layers, texts and points in every encoding,
// text conversion, and damaged drawings with their exact messages.
#include "dxf/Reader.h"

#include "DxfText.h"
#include "ModelSpace.h"

#include <Deadline.h>
#include <algorithm>
#include <cad/DatabaseQueries.h>
#include <cmath>
#include <cstdio>
#include <dbcurves.h>
#include <dbents.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace dxftest;
using testsupport::finishesWithin;

namespace {

// An id that does not lead to a symbol table record gives "?". A wrong layer id therefore shows up
// as a name mismatch in the test's output and not as a null dereference.
std::string layerName(const AcDbDatabase& database, AcDbObjectId id)
{
    const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id));
    return record ? std::string(record->cadName()) : "?";
}

// The names come in the order the table hands out its record ids, and callers compare that order
// too. If the table cannot be opened the list is empty, which fails any comparison with expected
// layers.
std::vector<std::string> layerNames(AcDbDatabase& database)
{
    std::vector<std::string> names;
    AcDbLayerTable* table = nullptr;
    if (database.getLayerTable(table) != Acad::eOk)
        return names;
    for (const AcDbObjectId id : table->cadRecordIds())
        names.push_back(layerName(database, id));
    // The table was opened by getLayerTable and has to be closed again. The names are copies, so
    // they outlive it.
    table->close();
    return names;
}

// Every point gets the handle 1A at index 1. A drawing with two of these points therefore has a
// duplicate handle unless the test overwrites point[1].value. The six groups take twelve lines in
// a text form, which the line numbers in the expected messages count on.
Groups pointGroups(const std::string& layer, const std::string& x, const std::string& y,
                   const std::string& z)
{
    return {{0, "POINT"}, {5, "1A"}, {8, layer}, {10, x}, {20, y}, {30, z}};
}

// The insertion point is fixed at (10, 20, 0), so a test can tell it from an alignment point given
// in extra. The extra groups go after the string, and the TEXT has no handle, so it cannot add a
// duplicate one.
Groups textGroups(const std::string& layer, const std::string& text, Groups extra)
{
    Groups groups = {{0, "TEXT"}, {8, layer},  {10, "10"}, {20, "20"},
                     {30, "0"},   {40, "0.5"}, {1, text}};
    groups.insert(groups.end(), extra.begin(), extra.end());
    return groups;
}

// Joins the parts in the order given. That order decides both the entity order in model space and
// the line numbers that messages name.
Groups concat(std::initializer_list<Groups> parts)
{
    Groups all;
    for (const Groups& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Encodes one set of groups in each form and expects the same database from all of them, so a
// difference between the text and binary paths fails under the name of its form.
TEST(Reader, SurveyDrawingInEveryForm)
{
    // "Nummer" carries two states at once: flag 4 in group 70 locks the layer, and the minus sign
    // of colour -2 switches it off while the colour itself stays 2. Both are checked further down.
    const Groups layers = {{0, "LAYER"}, {2, "Punkte"}, {70, "0"}, {62, "3"},
                           {0, "LAYER"}, {2, "Nummer"}, {70, "4"}, {62, "-2"}};
    // The LINE has group 67 set to 1, which puts it in paper space. "Hoehe" is left out of the
    // layer table on purpose, to make the reader add it.
    const Groups entities = concat({
        pointGroups("Punkte", "2600000.125", "1200000.25", "455.5"),
        textGroups("Nummer", "12r",
                   {{72, "2"}, {11, "2600000.125"}, {21, "1200000.25"}, {31, "0"}}),
        textGroups("Hoehe", "455.50", {}),
        {{0, "LINE"}, {8, "Punkte"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}},
    });
    const Groups blocks = {{0, "BLOCK"},  {2, "Mark"}, {10, "0"}, {20, "0"},    {0, "POINT"},
                           {8, "Punkte"}, {10, "1"},   {20, "1"}, {0, "ENDBLK"}};
    const Groups all = drawing("AC1015", entities, layers, blocks);

    for (const Form form : kAllForms) {
        SCOPED_TRACE(formName(form));
        dxf::Drawing result = dxf::readDrawing(encode(all, form), "survey.dxf");
        ASSERT_TRUE(result.ok()) << result.error->message();
        AcDbDatabase& db = *result.database;
        EXPECT_EQ(cad::version(db), "AC1015");
        // Layer "0" comes first although the table above does not list it. The two declared layers
        // follow in file order, and the one added for an entity comes last.
        EXPECT_EQ(db.luprec(), 3);
        // "Hoehe" is used but not in the table: it gets a record, counted in a warning.
        EXPECT_EQ(layerNames(db), (std::vector<std::string>{"0", "Punkte", "Nummer", "Hoehe"}));
        EXPECT_EQ(result.warnings.count(dxf::Warning::LayerNotInTable), 1u);

        const auto model = modelSpace(db);
        ASSERT_EQ(model.size(), 3u); // the paper-space LINE and the block's POINT are not here
        const auto* point = AcDbPoint::cast(model[0]);
        ASSERT_TRUE(point);
        // Exact comparison works because .125, .25 and .5 are exact binary fractions, so neither
        // the text nor the binary form has to round them.
        EXPECT_EQ(point->position(), AcGePoint3d(2600000.125, 1200000.25, 455.5));
        // Group 5 is hexadecimal, so "1A" is 26 and not a decimal number or a string.
        EXPECT_EQ(point->handle().value(), 0x1Au);
        EXPECT_EQ(layerName(db, point->layerId()), "Punkte");
        // Group 72 is 2, right-justified, so the alignment point comes from group 11, while
        // position still holds the point of group 10.
        const auto* number = AcDbText::cast(model[1]);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->cadText(), "12r");
        EXPECT_EQ(number->alignmentPoint(), AcGePoint3d(2600000.125, 1200000.25, 0));
        EXPECT_EQ(number->position(), AcGePoint3d(10, 20, 0));
        // This text has no justification groups, so its alignment point falls back to the
        // insertion point (10, 20, 0).
        const auto* height = AcDbText::cast(model[2]);
        ASSERT_TRUE(height);
        EXPECT_EQ(height->alignmentPoint(), AcGePoint3d(10, 20, 0));
        EXPECT_EQ(cad::entityCount(db, cad::Space::Paper), 1u);

        // The record is opened for reading and must be closed before the next pass of the loop
        // replaces the database.
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, cad::layerId(db, "Nummer"), AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(layer->isOff());
        EXPECT_TRUE(layer->isLocked());
        EXPECT_EQ(layer->colorIndex(), 2);
        layer->close();

        // The POINT inside "Mark" belongs to the block's own record. It is counted here and is
        // missing from model space above.
        const auto* block = AcDbBlockTableRecord::cast(cad::object(db, cad::blockId(db, "Mark")));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->cadEntityCount(), 1u);

        // The entity counts go by type over the whole drawing, so the LINE in paper space is
        // included although model space has none.
        std::uint64_t lines = 0;
        for (const dxf::EntityCount& c : result.entityCounts)
            lines += c.type == "LINE" ? c.count : 0;
        EXPECT_EQ(lines, 1u);
    }
}

// Where a TEXT is placed for the module: group 11 when justified, else group 10. A mode out of
// its range is read as 0 and counted.
TEST(Reader, TextAlignmentPoint)
{
    // Each row adds its extra groups to the same TEXT at (10, 20, 0). An expected (10, 20, 0)
    // therefore means group 10 was used, and a point built from 5 and 6 means group 11 was.
    const struct
    {
        const char* name;
        Groups extra;
        // Expected in world coordinates. With the normal (0, 0, -1) the object X axis is world -X
        // and object Y stays world +Y, so (5, 6, 1) becomes (-5, 6, -1).
        AcGePoint3d alignment;
        // Counts a text that asks for justification but has no group 11. It is still read, and is
        // placed at its group 10 point.
        std::uint64_t without11;
        // Counts a 72 or 73 outside its range. Only the bad one is read as 0: with 72 at 1 and 73
        // at 4 the text stays centred and uses group 11, yet one warning is counted.
        std::uint64_t outOfRange;
    } cases[] = {
        {"baseline left, no 11", {}, {10, 20, 0}, 0, 0},
        {"baseline left ignores a stray 11", {{11, "5"}, {21, "6"}}, {10, 20, 0}, 0, 0},
        {"centred", {{72, "1"}, {11, "5"}, {21, "6"}, {31, "7"}}, {5, 6, 7}, 0, 0},
        {"top left (73 only)", {{73, "3"}, {11, "5"}, {21, "6"}}, {5, 6, 0}, 0, 0},
        {"group 11 before 10 and 72 last", {{11, "5"}, {21, "6"}, {72, "4"}}, {5, 6, 0}, 0, 0},
        {"justified without 11", {{72, "2"}}, {10, 20, 0}, 1, 0},
        {"mirrored extrusion",
         {{72, "1"}, {11, "5"}, {21, "6"}, {31, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}},
         {-5, 6, -1},
         0,
         0},
        {"horizontal 6 is left", {{72, "6"}, {11, "5"}, {21, "6"}}, {10, 20, 0}, 0, 1},
        {"vertical -1 is baseline", {{73, "-1"}, {11, "5"}, {21, "6"}}, {10, 20, 0}, 0, 1},
        {"vertical 4 beside a centre",
         {{72, "1"}, {73, "4"}, {11, "5"}, {21, "6"}},
         {5, 6, 0},
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Groups groups = drawing("AC1015", textGroups("0", "1", c.extra));
        dxf::Drawing result = dxf::readDrawing(encode(groups, Form::Lf), "t.dxf");
        ASSERT_TRUE(result.ok()) << result.error->message();
        const auto* text = AcDbText::cast(modelSpace(*result.database).at(0));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->alignmentPoint(), c.alignment);
        EXPECT_EQ(result.warnings.count(dxf::Warning::JustifiedTextWithoutAlignment), c.without11);
        EXPECT_EQ(result.warnings.count(dxf::Warning::JustificationOutOfRange), c.outOfRange);
    }
}

// The normal is far from world Z, so the arbitrary axis rule takes world Z cross normal as the
// object X axis: (0,0,1) x (1,0,0) = (0,1,0). Normal cross X then gives Y as (0,0,1). The
// insertion point (10, 20, 0) lands at (0, 10, 20).
TEST(Reader, ArbitraryAxisExtrusion)
{
    // Normal along +X: the object X axis is world +Y, object Y is world +Z.
    const Groups groups =
        drawing("AC1015", textGroups("0", "1", {{210, "1"}, {220, "0"}, {230, "0"}}));
    dxf::Drawing result = dxf::readDrawing(encode(groups, Form::Lf), "t.dxf");
    ASSERT_TRUE(result.ok());
    const auto* text = AcDbText::cast(modelSpace(*result.database).at(0));
    const AcGePoint3d p = text->position();
    // The axes come out of cross products and normalising, so a small tolerance is allowed here
    // where other tests compare exactly.
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 10, 1e-12);
    EXPECT_NEAR(p.z, 20, 1e-12);
}

// Text conversion to UTF-8 by version and code page.
TEST(Reader, TextEncoding)
{
    // Some literals are split, such as "Stra\xDF" followed by "e". A hex escape takes every hex
    // digit after it, so an unsplit "\xDFe" would be read as one oversized character.
    const struct
    {
        const char* name;
        const char* acadver;
        const char* codepage; // null: no $DWGCODEPAGE
        // The bytes as they stand in the file. Rows with a NUL pass an explicit length, because a
        // string built from a plain literal would stop at the first NUL.
        std::string raw;
        // Always UTF-8. An undecodable byte becomes U+FFFD, written EF BF BD. In the Shift-JIS
        // row, 0x5C is the second byte of a character and also the code of a backslash, so escapes
        // may only be looked for after the bytes are split into characters. A surrogate pair joins
        // into one character: D83D and DE00 give U+1F600. "\U+12 x" has too few hex digits and
        // stays as written.
        std::string expected;
        // One count for each U+FFFD put in. In "a\xFF\xC3z" the FF can never occur in UTF-8 and
        // the C3 lacks its second byte, which makes 2, while the z after them is kept.
        std::uint64_t replaced;
    } cases[] = {
        {"cp1252 umlaut", "AC1015", "ANSI_1252", "H\xF6he", "H\xC3\xB6he", 0},
        {"lower-case code page name", "AC1009", "ansi_1252", "\xB0", "\xC2\xB0", 0},
        {"undeclared is cp1252", "AC1009", nullptr,
         "Stra\xDF"
         "e",
         "Stra\xC3\x9F"
         "e",
         0},
        {"byte undefined in cp1252", "AC1015", "ANSI_1252", "a\x81z", "a\xEF\xBF\xBDz", 1},
        {"cp1250", "AC1015", "ANSI_1250", "\x8A", "\xC5\xA0", 0},
        {"dos850", "AC1012", "dos850", "\x81", "\xC3\xBC", 0},
        {"UTF-8 from AC1021 whatever is declared", "AC1021", "ANSI_1256", "Tsch\xC3\xBCss",
         "Tsch\xC3\xBCss", 0},
        {"bad UTF-8", "AC1027", "ANSI_1252", "a\xFF\xC3z", "a\xEF\xBF\xBD\xEF\xBF\xBDz", 2},
        {"escape in UTF-8 era", "AC1027", "ANSI_1252", "Tsch\\U+00FCss", "Tsch\xC3\xBCss", 0},
        {"escape in R12, lower-case hex", "AC1009", nullptr, "\\U+039b\\U+00e2", "\xCE\x9B\xC3\xA2",
         0},
        {"surrogate pair escape", "AC1027", nullptr, "\\U+D83D\\U+DE00", "\xF0\x9F\x98\x80", 0},
        {"lone surrogate escape", "AC1027", nullptr, "\\U+D83D!", "\xEF\xBF\xBD!", 1},
        {"not an escape", "AC1015", nullptr, "\\P\\U+12 x", "\\P\\U+12 x", 0},
        {"Shift-JIS trail byte 0x5C", "AC1014", "ANSI_932", "\x95\x5C\\U+0041",
         "\xE8\xA1\xA8"
         "A",
         0},
        {"double-byte escape", "AC1015", nullptr, "\\M+1955C", "\xE8\xA1\xA8", 0},
        {"NUL byte in a code-page text", "AC1015", "ANSI_1252", std::string("1\0002r", 4),
         "1\xEF\xBF\xBD"
         "2r",
         1},
        {"NUL bytes in a UTF-8 text", "AC1027", nullptr, std::string("\0\xC3\xA4\0", 4),
         "\xEF\xBF\xBD\xC3\xA4\xEF\xBF\xBD", 2},
        {"unknown code page", "AC1015", "KLINGON", "\xE4", "\xC3\xA4", 0},
        {"ASCII declared, Western bytes written", "AC1015", "ASCII", "\xE9", "\xC3\xA9", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Groups groups = drawing(c.acadver, textGroups("0", c.raw, {}));
        // Index 4 has to lie between two header variables, because a pair inserted inside one
        // would part a variable's name from its value. A null code page leaves the header without
        // a declaration, which is a case of its own.
        if (c.codepage)
            groups.insert(groups.begin() + 4, {{9, "$DWGCODEPAGE"}, {3, c.codepage}});
        dxf::Drawing result = dxf::readDrawing(encode(groups, Form::Crlf), "t.dxf");
        ASSERT_TRUE(result.ok()) << result.error->message();
        const auto* text = AcDbText::cast(modelSpace(*result.database).at(0));
        EXPECT_EQ(text->cadText(), c.expected);
        EXPECT_EQ(result.warnings.count(dxf::Warning::ReplacedBytes), c.replaced);
    }
}

// Covers entities that are built from more than a flat list of single groups: repeated vertices,
// child entities up to a SEQEND, block references with scale, and text split over several groups.
TEST(Reader, CurvesBlocksAndMultilineText)
{
    // "Box" holds one line from (0, 0) to (2, 1). Its extents are what the INSERT further down
    // scales and moves.
    const Groups blocks = {{0, "BLOCK"}, {2, "Box"}, {10, "0"}, {20, "0"}, {0, "LINE"},  {8, "0"},
                           {10, "0"},    {20, "0"},  {11, "2"}, {21, "1"}, {0, "ENDBLK"}};
    // In the LWPOLYLINE each group 10 starts a new vertex, so the 42 after the first 10/20 pair is
    // the bulge of vertex 0. Flag 8 on the POLYLINE makes it a 3D polyline. The ARC has the normal
    // (0, 0, -1), and the MTEXT carries its beginning in group 3 and its end in group 1.
    const Groups entities = {
        {0, "LWPOLYLINE"}, {8, "0"},      {90, "3"},    {70, "1"},
        {10, "0"},         {20, "0"},     {42, "1"},    {10, "4"},
        {20, "0"},         {10, "4"},     {20, "3"},    {0, "POLYLINE"},
        {8, "0"},          {66, "1"},     {70, "8"},    {0, "VERTEX"},
        {8, "0"},          {10, "1"},     {20, "1"},    {30, "1"},
        {0, "VERTEX"},     {8, "0"},      {10, "2"},    {20, "2"},
        {30, "2"},         {0, "SEQEND"}, {8, "0"},     {0, "ARC"},
        {8, "0"},          {10, "1"},     {20, "2"},    {40, "3"},
        {50, "0"},         {51, "90"},    {230, "-1"},  {0, "INSERT"},
        {8, "0"},          {2, "Box"},    {10, "10"},   {20, "20"},
        {41, "2"},         {42, "2"},     {0, "MTEXT"}, {8, "0"},
        {10, "5"},         {20, "6"},     {40, "1"},    {3, "first part, "},
        {1, "last"},
    };
    const Groups all = drawing("AC1015", entities, {}, blocks);
    for (const Form form : kAllForms) {
        SCOPED_TRACE(formName(form));
        dxf::Drawing result = dxf::readDrawing(encode(all, form), "t.dxf");
        ASSERT_TRUE(result.ok()) << result.error->message();
        const auto model = modelSpace(*result.database);
        // The two VERTEX entities and the SEQEND are taken into their POLYLINE and do not count as
        // entities of their own.
        ASSERT_EQ(model.size(), 5u);
        const auto* lw = AcDbPolyline::cast(model[0]);
        ASSERT_TRUE(lw);
        EXPECT_EQ(lw->numVerts(), 3u);
        EXPECT_TRUE(lw->isClosed());
        // Starts at a value other than the expected 1.0, so a call that sets nothing fails the
        // check.
        double bulge = 0;
        lw->getBulgeAt(0, bulge);
        EXPECT_EQ(bulge, 1.0);
        const auto* poly = AcDb3dPolyline::cast(model[1]);
        ASSERT_TRUE(poly);
        ASSERT_EQ(poly->cadVertexCount(), 2u);
        EXPECT_EQ(poly->cadVertexAt(1), AcGePoint3d(2, 2, 2));
        const auto* arc = AcDbArc::cast(model[2]);
        ASSERT_TRUE(arc);
        EXPECT_EQ(arc->center(), AcGePoint3d(-1, 2, 0)); // mirrored system
        // Mirroring X turns an angle a into 180 - a and reverses the direction of travel, so start
        // and end swap roles: 0 to 90 degrees becomes 90 to 180.
        EXPECT_NEAR(arc->startAngle(), std::numbers::pi / 2, 1e-12);
        EXPECT_NEAR(arc->endAngle(), std::numbers::pi, 1e-12);
        const auto* insert = AcDbBlockReference::cast(model[3]);
        ASSERT_TRUE(insert);
        AcDbExtents extents;
        ASSERT_EQ(insert->getGeomExtents(extents), Acad::eOk);
        // The block's line runs to (2, 1). Scaled by 2 it reaches (4, 2), and moved by (10, 20) it
        // ends at (14, 22).
        EXPECT_EQ(extents.minPoint(), AcGePoint3d(10, 20, 0));
        EXPECT_EQ(extents.maxPoint(), AcGePoint3d(14, 22, 0));
        const auto* mtext = AcDbMText::cast(model[4]);
        ASSERT_TRUE(mtext);
        EXPECT_STREQ(mtext->contentsConst(), "first part, last");
    }
}

// The name must stay at index 2, since BlockReferences reads it back from there. The six opening
// groups take twelve lines, which fixes where the first entity of the block starts in the expected
// messages.
Groups blockGroups(const std::string& name, const Groups& content)
{
    Groups groups = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}};
    groups.insert(groups.end(), content.begin(), content.end());
    groups.push_back({0, "ENDBLK"});
    return groups;
}

Groups insertGroups(const std::string& block, const std::string& x)
{
    return {{0, "INSERT"}, {8, "0"}, {2, block}, {10, x}, {20, "0"}};
}

// An INSERT may name a block defined after it; references inside blocks must not form a cycle
// or nest past the limit, and each such drawing is refused at the reference that does.
TEST(Reader, BlockReferences)
{
    const Groups line = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
    // A chain L0, L1 and so on, one block longer than the limit. With the limit of 64 the loop
    // makes L0 to L64, which is 65 levels, and only the last holds a line. Taking one block away
    // would make the drawing valid.
    Groups tooDeep;
    for (int level = 0; level <= AcDbBlockTableRecord::kCadMaxNesting; ++level) {
        const Groups inner = level == AcDbBlockTableRecord::kCadMaxNesting
                                 ? line
                                 : insertGroups("L" + std::to_string(level + 1), "0");
        const Groups block = blockGroups("L" + std::to_string(level), inner);
        tooDeep.insert(tooDeep.end(), block.begin(), block.end());
    }
    const struct
    {
        const char* name;
        Groups blocks;
        std::string message; // empty: read, the INSERT covering x 5 to 7
    } cases[] = {
        {"block defined after the one holding it",
         concat({blockGroups("Outer", insertGroups("Inner", "0")),
                 blockGroups("Inner", concat({line, insertGroups("Leaf", "1")})),
                 blockGroups("Leaf", line)}),
         ""},
        {"block that holds itself", blockGroups("Self", concat({line, insertGroups("self", "1")})),
         "t.dxf:61: block \"Self\" refers to \"self\", which is itself (a reference cycle)"},
        {"two blocks holding each other",
         concat({blockGroups("Outer", insertGroups("Inner", "0")),
                 blockGroups("Inner", concat({line, insertGroups("Outer", "1")}))}),
         "t.dxf:85: block \"Inner\" refers to \"Outer\", which contains it (a reference cycle)"},
        {"nesting past the limit", tooDeep,
         "t.dxf:49: block \"L0\" refers to \"L1\", blocks nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Model space refers to the first block defined, so the reader enters the chain at its
        // outermost end.
        const std::string first = c.blocks[2].value;
        const Groups all = drawing("AC1015", insertGroups(first, "5"), {}, c.blocks);
        const dxf::Drawing result = dxf::readDrawing(encode(all, Form::Lf), "t.dxf");
        if (!c.message.empty()) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->message(), c.message);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error->message();
        AcDbExtents extents;
        ASSERT_EQ(modelSpace(*result.database).at(0)->getGeomExtents(extents), Acad::eOk);
        // "Outer" adds nothing to the x of 5. "Inner" has a line from 0 to 1 and "Leaf" moved by
        // 1, covering 1 to 2, so the whole runs from 5 to 7 in x.
        EXPECT_EQ(extents.minPoint(), AcGePoint3d(5, 0, 0));
        EXPECT_EQ(extents.maxPoint(), AcGePoint3d(7, 1, 0));
    }
}

// The two bytes form one character in the code page given as an option, but two in the cp1252
// fallback. The warning is still counted, because the caller's choice does not make the drawing
// declare anything.
TEST(Reader, CallerNamesTheCodePageOfUndeclaredDrawings)
{
    const Groups groups = drawing("AC1009", textGroups("0", "\x95\x5C", {}));
    dxf::ReadOptions options;
    options.defaultCodepage = "ANSI_932";
    dxf::Drawing result = dxf::readDrawing(encode(groups, Form::Lf), "t.dxf", options);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(AcDbText::cast(modelSpace(*result.database).at(0))->cadText(), "\xE8\xA1\xA8");
    EXPECT_EQ(cad::codePage(*result.database), "ANSI_932");
    EXPECT_EQ(result.warnings.count(dxf::Warning::UndeclaredCodepage), 1u);
}

// A valid drawing broken at a known place gives the exact message, and no database.
TEST(Reader, DamagedDrawings)
{
    const Groups groups = drawing(
        "AC1015", concat({pointGroups("Punkte", "1", "2", "3"), textGroups("Nummer", "7", {})}));
    const std::string lf = encode(groups, Form::Lf);
    const std::string binary = encode(groups, Form::Binary);
    // A two-byte group code followed by an eight-byte double, both little-endian. The length is
    // passed because the bytes contain NULs. The first match in the drawing is the POINT's x,
    // which is 1.
    const std::string kOne("\x0a\x00\x00\x00\x00\x00\x00\x00\xf0\x3f", 10); // group 10, 1.0
    const std::string kNan("\x0a\x00\x00\x00\x00\x00\x00\x00\xf8\x7f", 10);
    // Changes only the first occurrence, so each pattern must be specific enough to hit the
    // intended group there first. A pattern that is not found is reported with its text before
    // replace throws for the bad position.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Rewrites an LF drawing with some other line end. It leaves the rest untouched, so the
    // content stays valid and only the ends are at fault.
    const auto everyLineEnd = [](const std::string& text, const std::string& end) {
        std::string out;
        for (const char c : text)
            out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    // Added to messages where the line ends explain the damage. The rows about cuts and bad values
    // expect their message without it.
    const std::string mixedEnds =
        " (the file mixes its line ends, as a file converted twice between LF and "
        "CR LF does)";
    const struct
    {
        const char* name;
        // The text cuts are placed by searching for "Nummer". Cutting before it leaves group code
        // 8 without a value. Cutting three letters into it leaves "Num", which reads as a complete
        // last value, so the complaint is about the unfinished section.
        std::string bytes;
        // In the binary drawing, ENDSEC takes 9 bytes and EOF 6, so size - 15 is where the TEXT's
        // string ends. The group holding "7" takes 4 bytes: two for the code, the character and
        // its NUL. Cutting 16 bytes drops that NUL, and the message points to where the group
        // starts, at size - 19. The sentinel's text is 18 characters long, so byte 18 is where its
        // CR should be.
        std::string message;
    } cases[] = {
        {"line ends LF CR", everyLineEnd(lf, "\n\r"),
         "survey.dxf:1: not a DXF file: it does not begin with \"0 SECTION\"" + mixedEnds},
        {"line ends converted twice", everyLineEnd(lf, "\r\r\n"),
         "survey.dxf:1: not a DXF file: the first line \"0\\x0D\" is not a group code" + mixedEnds},
        {"line ends converted twice after a comment", "999\ncomment\n" + everyLineEnd(lf, "\r\r\n"),
         "survey.dxf:3: group code \"0\\x0D\" is not a number" + mixedEnds},
        {"cut inside a value", lf.substr(0, lf.find("Nummer") + 3),
         "survey.dxf:52: the file ends inside the ENTITIES section (truncated?)"},
        {"cut after a group code", lf.substr(0, lf.find("Nummer")),
         "survey.dxf:51: the file ends after group code 8, before its value (truncated?)"},
        {"cut inside the header", lf.substr(0, 44),
         "survey.dxf:8: the file ends inside the HEADER section (truncated?)"},
        {"group code made non-numeric", replaced(lf, " 20\n2\n", " 2O\n2\n"),
         "survey.dxf:45: group code \"2O\" is not a number"},
        {"coordinate with a comma", replaced(lf, " 20\n2\n", " 20\n2,5\n"),
         "survey.dxf:46: value \"2,5\" of group 20 is not a number (the file uses decimal commas)"},
        {"integer that is not one", replaced(lf, " 70\n3\n", " 70\nthree\n"),
         "survey.dxf:16: value \"three\" of group 70 is not an integer"},
        {"POINT without its y", replaced(lf, " 20\n2\n", ""),
         "survey.dxf:37: POINT has no group 20 (a required point)"},
        {"TEXT without its string", replaced(lf, "  1\n7\n", ""),
         "survey.dxf:49: TEXT has no group 1 (its string)"},
        {"bad handle", replaced(lf, "  5\n1A\n", "  5\nzz\n"),
         "survey.dxf:40: value \"zz\" of group 5 is not a handle (hex number)"},
        {"binary cut inside a value", binary.substr(0, binary.size() - 16),
         "survey.dxf: byte " + std::to_string(binary.size() - 19) +
             ": the file ends inside the value of group 1 (truncated?)"},
        {"binary cut before ENDSEC", binary.substr(0, binary.size() - 15),
         "survey.dxf: byte " + std::to_string(binary.size() - 15) +
             ": the file ends inside the ENTITIES section (truncated?)"},
        {"binary coordinate that is not a number", replaced(binary, kOne, kNan),
         "survey.dxf: byte " + std::to_string(binary.find(kOne)) +
             ": value NaN of group 10 is not a finite number"},
        {"binary sentinel's CR stripped", replaced(binary, "DXF\r\n", "DXF\n"),
         "survey.dxf: byte 18: damaged binary DXF sentinel: \"\\r\\n\\x1a\\0\" expected after "
         "\"AutoCAD Binary DXF\" (was the file converted as text?)"},
    };
    // The message names the drawing as the caller gave it, folders and all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const dxf::Drawing result = dxf::readDrawing(c.bytes, "../plan/survey.dxf");
        EXPECT_FALSE(result.ok());
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->message(), "../plan/" + c.message);
        EXPECT_EQ(result.error->path, "../plan/survey.dxf");
    }
}

// Handles are compared as numbers, so "1A" and "1a" are equal. A repeat only raises a warning: the
// entity is kept. The rows mix rising, unordered and largest possible handles, so a shortcut for
// handles in rising order cannot hide a repeat.
TEST(Reader, DuplicateHandlesAreCounted)
{
    const struct
    {
        const char* name;
        std::vector<const char*> handles;
        std::uint64_t duplicates;
        const char* named; // the repeat nearest the start, as the summary names it
    } cases[] = {
        {"rising", {"1A", "1B", "1C", "30"}, 0, ""},
        {"repeat of a run",
         {"1A", "1B", "1C", "1B"},
         1,
         "(at line 73: handle 1B, first used at line 49)"},
        {"repeat of the last", {"1A", "1a"}, 1, "(at line 49: handle 1A, first used at line 37)"},
        {"out of order, all different", {"20", "10", "30", "11", "31"}, 0, ""},
        {"two repeats below the top",
         {"40", "10", "10", "41", "40"},
         2,
         "(first at line 61: handle 10, first used at line 49)"},
        {"repeat after the largest handle",
         {"FFFFFFFFFFFFFFFF", "10", "10"},
         1,
         "(at line 61: handle 10, first used at line 49)"},
        {"largest handle twice",
         {"FFFFFFFFFFFFFFFE", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF"},
         1,
         "(at line 61: handle FFFFFFFFFFFFFFFF, first used at line 49)"},
        {"lower handles after the largest", {"FFFFFFFFFFFFFFFF", "30", "20", "31"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Groups entities;
        for (const char* handle : c.handles) {
            Groups point = pointGroups("P", "1", "2", "3");
            // Index 1 is the handle group of pointGroups, which would otherwise be 1A for every
            // point.
            point[1].value = handle;
            entities.insert(entities.end(), point.begin(), point.end());
        }
        const dxf::Drawing result =
            dxf::readDrawing(encode(drawing("AC1015", entities), Form::Lf), "t.dxf");
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.warnings.count(dxf::Warning::DuplicateHandle), c.duplicates);
        EXPECT_EQ(modelSpace(*result.database).size(), c.handles.size()); // all are kept
        const std::vector<std::string> summary = result.warnings.summary();
        // The wording changes with the count: one repeat gives "1 entity" and "at line", several
        // give the number of entities and "first at line".
        const std::string named = std::string(c.duplicates > 1 ? "2 entities" : "1 entity") +
                                  " whose handle another entity has too " + c.named;
        EXPECT_EQ(std::count(summary.begin(), summary.end(), named), c.duplicates == 0 ? 0 : 1);
    }
}

// A small drawing is read on one thread, a large one on up to 8 (never more than the cores).
TEST(Reader, DefaultThreadsFollowTheDrawingsSize)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    const struct
    {
        std::uint64_t bytes;
        // The row of the largest 64-bit size guards the calculation against overflow, and the row
        // of 0 bytes makes sure there is still one thread.
        unsigned threads; // on a machine with enough cores
    } cases[] = {
        {0, 1}, {586'000, 1}, {2 * kMiB - 1, 1}, {3 * kMiB, 3}, {570 * kMiB, 8}, {~0ull, 8},
    };
    // hardware_concurrency may return 0 when it cannot tell, and that must not turn the expected
    // count into 0. On a machine with 4 cores the rows of 8 expect 4.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(dxf::defaultReadThreads(c.bytes), std::min(c.threads, cores));
    }
}

// CloudCompare's dxflib output has entities without group 8 (ezdxf-cc_dxflib).
TEST(Reader, EntityWithoutLayerGoesOnLayerZero)
{
    const Groups groups = drawing("AC1009", {{0, "POINT"},
                                             {10, "1"},
                                             {20, "2"},
                                             {0, "LINE"},
                                             {10, "1"},
                                             {20, "2"},
                                             {11, "3"},
                                             {21, "4"}});
    const dxf::Drawing result = dxf::readDrawing(encode(groups, Form::Lf), "t.dxf");
    ASSERT_TRUE(result.ok());
    for (const AcDbEntity* entity : modelSpace(*result.database))
        EXPECT_EQ(entity->layerId(), result.database->layerZero());
    // One count for each entity, the POINT and the LINE, and not one for the whole drawing.
    EXPECT_EQ(result.warnings.count(dxf::Warning::EntityWithoutLayer), 2u);
}

TEST(Reader, EofRemovedReadsEverythingWithAWarning)
{
    const Groups groups = drawing("AC1015", pointGroups("Punkte", "1", "2", "3"));
    std::string lf = encode(groups, Form::Lf);
    lf.resize(lf.size() - std::string("  0\nEOF\n").size());
    const dxf::Drawing result = dxf::readDrawing(lf, "survey.dxf");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(modelSpace(*result.database).size(), 1u);
    const std::vector<std::string> summary = result.warnings.summary();
    EXPECT_NE(std::find(summary.begin(), summary.end(), "no \"0 EOF\" at the end (at line 50)"),
              summary.end());
}

// A progress callback that returns false stops the read. The result then carries an error and is
// not ok, although many points had already been read by that time.
TEST(Reader, CancelledReadHandsNothingOn)
{
    Groups entities;
    for (int i = 0; i < 30000; ++i) {
        const Groups point = pointGroups("Punkte", std::to_string(i), "2", "3");
        entities.insert(entities.end(), point.begin(), point.end());
    }
    const std::string bytes = encode(drawing("AC1015", entities), Form::Crlf);
    // The callback only refuses once more than one chunk is done. A drawing that fits in one chunk
    // would be read to its end, and the test would prove nothing.
    ASSERT_GT(bytes.size(), dxf::InputBuffer::kChunk);
    dxf::ReadOptions options;
    options.progress = [](std::uint64_t done, std::uint64_t) {
        return done <= dxf::InputBuffer::kChunk;
    };
    const dxf::Drawing result = dxf::readDrawing(bytes, "big.dxf", options);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error->message(), "big.dxf: reading cancelled");
}

// The rows of fuzz-regressions/OUTCOMES.md: file name -> outcome.
std::map<std::string, std::string> fuzzOutcomes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> outcomes;
    std::ifstream in(folder / "OUTCOMES.md");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0)
            continue;
        const auto nameEnd = line.find('`', 3);
        const auto outcome = line.rfind(" | ");
        // The name starts after the three characters "| `". The outcome starts three characters
        // after the last " | ", and the - 5 also takes off the closing " |". For "| `a.dxf` |
        // read: |", which is 19 long with the last separator at 9, this gives 5 characters from 12
        // on: "read:". A row must therefore end right at its bar, and an outcome must not contain
        // " | ".
        outcomes[line.substr(3, nameEnd - 3)] = line.substr(outcome + 3, line.size() - outcome - 5);
    }
    return outcomes;
}

// What a drawing gives: "error: MESSAGE", or "read: " and its model-space entities by type.
std::string outcomeOf(const dxf::Drawing& drawing)
{
    if (!drawing.ok())
        return "error: " + drawing.error->message();
    // A sorted map makes the text independent of the order of entities in the drawing, so it can
    // be compared with a fixed row.
    std::map<std::string, int> types;
    for (const AcDbEntity* entity : modelSpace(*drawing.database))
        ++types[entity->isA()->dxfName()];
    std::string outcome = "read:";
    for (const auto& [type, count] : types)
        outcome += (outcome.size() > 5 ? ", " : " ") + type + ' ' + std::to_string(count);
    return outcome;
}

// Inputs the fuzzers found and hostile drawings (fuzz-regressions/): each has its exact outcome.
TEST(Reader, FuzzRegressions)
{
    const std::filesystem::path folder =
        std::filesystem::path(OSTREL_SOURCE_DIR) / "tests/dxf/fuzz-regressions";
    const std::map<std::string, std::string> outcomes = fuzzOutcomes(folder);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "OUTCOMES.md")
            continue;
        SCOPED_TRACE(name);
        const auto expected = outcomes.find(name);
        ASSERT_NE(expected, outcomes.end()) << "no row in OUTCOMES.md";
        // The table names a drawing alone; the reader's message names it as it was opened.
        std::string outcome = expected->second;
        // "error: " is 7 characters long, so the folder goes in right before the file name that
        // starts the message. Outcomes that begin with "read:" hold no path and stay as they are.
        if (outcome.starts_with("error: "))
            outcome.insert(7, folder.string() + '/');
        // The time limit is part of the expectation: a hostile drawing has to give its outcome and
        // must not keep the reader busy without end.
        finishesWithin(std::chrono::seconds(20), [&] {
            EXPECT_EQ(outcomeOf(dxf::openDrawing(entry.path().string())), outcome);
        });
        ++files;
    }
    // Catches rows whose drawing was removed or renamed, which the loop over the files cannot see.
    EXPECT_EQ(files, outcomes.size());
}

TEST(Reader, OpenDrawingFromFile)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/dxf-reader-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string path = std::string(folder) + "/survey.dxf";
    // Two points of one handle: the mapped file is looked at again for the handle's first use.
    const std::string bytes =
        encode(drawing("AC1015",
                       concat({pointGroups("P", "1", "2", "3"), pointGroups("P", "4", "5", "6")})),
               Form::Crlf);
    // The stream is a temporary that is closed at the end of this statement, so all bytes are in
    // the file before it is opened for reading. Binary mode keeps the CR LF ends as encoded.
    std::ofstream(path, std::ios::binary) << bytes;

    dxf::Drawing result = dxf::openDrawing(path);
    ASSERT_TRUE(result.ok()) << result.error->message();
    EXPECT_EQ(cad::fileName(*result.database), path);
    EXPECT_EQ(modelSpace(*result.database).size(), 2u);
    const std::vector<std::string> summary = result.warnings.summary();
    // The line numbers are those of an LF drawing, since a CR LF pair ends one line: the first
    // point starts at 37 and the second, 12 lines on, at 49.
    EXPECT_EQ(std::count(summary.begin(), summary.end(),
                         "1 entity whose handle another entity has too (at line 49: handle 1A, "
                         "first used at line 37)"),
              1);

    EXPECT_EQ(dxf::openDrawing(std::string(folder) + "/none.dxf").error->message(),
              std::string(folder) + "/none.dxf: cannot open it: No such file or directory");
    EXPECT_EQ(dxf::openDrawing(folder).error->message(),
              std::string(folder) + ": not a regular file");
    // A FIFO with no writer: opening it for reading must not wait for one.
    const std::string fifo = std::string(folder) + "/pipe.dxf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An open that did wait would otherwise block the whole test run, so the call is made under a
    // time limit.
    finishesWithin(std::chrono::seconds(10), [&fifo] {
        EXPECT_EQ(dxf::openDrawing(fifo).error->message(), fifo + ": not a regular file");
    });
    // rmdir only removes an empty folder, so both files have to go first.
    std::remove(fifo.c_str());
    std::remove(path.c_str());
    rmdir(folder);
}

// A file another program shortens while it is read: the pages past its new end fault; the
// read fails naming both sizes, and the next one is read as usual.
TEST(Reader, FileCutWhileItIsReadFailsWithItsSizes)
{
    char folder[] = "/tmp/dxf-reader-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string path = std::string(folder) + "/survey.dxf";
    Groups points;
    // About 60 bytes a point makes roughly 2.4 million bytes, well above the size the file is cut
    // to. Fewer points could bring the whole file below the cut, and truncate would then lengthen
    // it.
    for (int i = 0; i < 40000; ++i) {
        const Groups point = pointGroups("P", std::to_string(i) + ".125", "2", "3");
        points.insert(points.end(), point.begin(), point.end());
    }
    const std::string bytes = encode(drawing("AC1015", points), Form::Crlf);
    ASSERT_GT(bytes.size(), 2u * dxf::InputBuffer::kChunk);
    std::ofstream(path, std::ios::binary) << bytes;
    // The expected message spells this number out, so both have to change together.
    constexpr off_t kCut = 1500000;

    dxf::ReadOptions options;
    options.threads = 1;
    // Cuts the file from inside the read, at a moment when the reader has already taken its size.
    // Returning true lets the read go on into the missing part, and later calls set the same size
    // again and change nothing.
    options.progress = [&path](std::uint64_t, std::uint64_t) {
        EXPECT_EQ(truncate(path.c_str(), kCut), 0);
        return true;
    };
    dxf::Drawing result = dxf::openDrawing(path, options);
    EXPECT_FALSE(result.ok());
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message(),
              path + ": the file was cut to 1500000 bytes while it was read (it had " +
                  std::to_string(bytes.size()) + ")");

    // Writes the full drawing to the same path and reads it with default options, to show that the
    // failed read left nothing behind that disturbs the next one.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    result = dxf::openDrawing(path);
    ASSERT_TRUE(result.ok()) << result.error->message();
    EXPECT_EQ(modelSpace(*result.database).size(), 40000u);
    std::remove(path.c_str());
    rmdir(folder);
}

} // namespace
