// A small hostile drawing: 16 levels of blocks, each holding 4 references to the level below
// (4^16 lines if every reference were walked again). Reading it, picking it with ALL and by
// window and its extents must cost what its few kilobytes say.
#include "DxfText.h"
#include "ScriptedInput.h"
#include "dxf/Reader.h"

#include <Deadline.h>
#include <arxHeaders.h>
#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <deque>
#include <gtest/gtest.h>

using namespace dxftest;
using testsupport::finishesWithin;

namespace {

// Level 0 is a unit square's diagonal; level k holds four half-size references to level k - 1,
// one in each quarter of the unit square, so that every level covers the unit square. The
// blocks come from the top level down: each refers to a block defined after it.
std::string nestedDrawing(int levels, int inserts)
{
    Groups blocks;
    for (int level = levels - 1; level >= 0; --level) {
        blocks.insert(blocks.end(),
                      {{0, "BLOCK"}, {8, "0"}, {2, "L" + std::to_string(level)}, {10, "0"}});
        blocks.push_back({20, "0"});
        if (level == 0)
            blocks.insert(blocks.end(),
                          {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
        for (int k = 0; level > 0 && k < inserts; ++k) {
            blocks.insert(blocks.end(), {{0, "INSERT"},
                                         {8, "0"},
                                         {2, "L" + std::to_string(level - 1)},
                                         {10, k % 2 ? "0.5" : "0"},
                                         {20, k / 2 % 2 ? "0.5" : "0"},
                                         {41, "0.5"},
                                         {42, "0.5"}});
        }
        blocks.push_back({0, "ENDBLK"});
    }
    const Groups entities = {{0, "INSERT"}, {8, "0"},     {2, "L" + std::to_string(levels - 1)},
                             {10, "10"},    {20, "20"},   {41, "4"},
                             {42, "4"},     {0, "POINT"}, {8, "0"},
                             {10, "100"},   {20, "100"}};
    return encode(drawing("AC1015", entities, {}, blocks), Form::Lf);
}

// How many entities a pick with these typed lines selects.
Adesk::Int32 picked(std::deque<std::string> lines)
{
    testsupport::ScriptedInput answers(std::move(lines));
    cad::setInputSource(&answers);
    ads_name set = {0, 0};
    Adesk::Int32 length = -1;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) == RTNORM) {
        acedSSLength(set, &length);
        acedSSFree(set);
    }
    cad::setInputSource(nullptr);
    return length;
}

TEST(NestedBlocks, AreReadPickedAndMeasuredInLinearTime)
{
    const std::string bytes = nestedDrawing(16, 4);
    finishesWithin(std::chrono::seconds(20), [&bytes] {
        dxf::Drawing drawing = dxf::readDrawing(bytes, "nested.dxf");
        ASSERT_TRUE(drawing.ok()) << drawing.error->message();
        AcDbDatabase& db = *drawing.database;
        cad::setPrintSink([](std::string_view) {});
        cad::setWorkingDatabase(std::move(drawing.database));
        AcDbExtents extents;
        ASSERT_EQ(cad::extents(db, cad::Space::Model, extents), Acad::eOk);
        EXPECT_EQ(extents.minPoint(), AcGePoint3d(10, 20, 0));
        EXPECT_EQ(extents.maxPoint(), AcGePoint3d(100, 100, 0));
        EXPECT_EQ(picked({"ALL", ""}), 2);
        EXPECT_EQ(picked({"W 9,19 14.5,24.5", ""}), 1);
        EXPECT_EQ(picked({"W 9,19 13.9,23.9", ""}), -1); // nothing wholly inside
        EXPECT_EQ(picked({"C 13.9,23.9 15,25", ""}), 1);
        cad::setWorkingDatabase(nullptr);
        cad::setPrintSink(nullptr);
    });
}

} // namespace
