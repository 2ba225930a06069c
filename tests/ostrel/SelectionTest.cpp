// The pick filter from the registered classes, and the pick with the module's prompts.
#include "ScriptedInput.h"
#include "selection/EntityFilter.h"
#include "selection/ResbufList.h"
#include "selection/SelSet.h"

#include <algorithm>
#include <arxHeaders.h>
#include <cad/DatabaseBuilder.h>
#include <cad/Host.h>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Flattens a result buffer list into (restype, string) pairs so that a whole chain compares in one
// expectation. It reads rstring from each node without looking at restype, so it suits only chains
// whose values are all strings. A null head gives an empty vector.
std::vector<std::pair<int, std::string>> Chain(const struct resbuf* pBuffer)
{
    std::vector<std::pair<int, std::string>> items;
    for (; pBuffer; pBuffer = pBuffer->rbnext)
        items.emplace_back(pBuffer->restype,
                           pBuffer->resval.rstring ? pBuffer->resval.rstring : "(null)");
    return items;
}

// Each test gets a working drawing with points at (0,0), (1,1) and (2,2), a line and a text. m_ids
// holds the three points and then the text, in the order they were appended, and the tests index
// into it by that order.
class EntitySelection : public testing::Test
{
protected:
    void SetUp() override
    {
        auto db = std::make_unique<AcDbDatabase>();
        AcDbObjectId layer;
        cad::DatabaseBuilder(*db).addLayer("Punkte", layer);
        for (int i = 0; i < 3; ++i) {
            auto point = std::make_unique<AcDbPoint>(AcGePoint3d(i, i, 0));
            point->setLayer(layer);
            m_ids.push_back(cad::DatabaseBuilder(*db).appendEntity(std::move(point)));
        }
        // The line's id is not kept, so m_ids lists only entities that the filter admits.
        auto line = std::make_unique<AcDbLine>(AcGePoint3d(0, 5, 0), AcGePoint3d(1, 5, 0));
        cad::DatabaseBuilder(*db).appendEntity(std::move(line));
        auto text = std::make_unique<AcDbText>();
        text->setTextString("1");
        text->setPosition(AcGePoint3d(10, 10, 0));
        text->setAlignmentPoint(AcGePoint3d(10, 10, 0));
        m_ids.push_back(cad::DatabaseBuilder(*db).appendEntity(std::move(text)));
        // The move leaves db empty, so everything the drawing needs must be appended before this.
        cad::setWorkingDatabase(std::move(db));
        // The sink captures this, so it has to be cleared before the fixture is destroyed.
        cad::setPrintSink([this](std::string_view text) { m_printed += text; });
    }
    void TearDown() override
    {
        // The tests register a ScriptedInput local to their loop body, which is already gone when
        // this runs.
        cad::setInputSource(nullptr);
        cad::setPrintSink(nullptr);
        cad::setWorkingDatabase(nullptr);
    }

    std::vector<AcDbObjectId> m_ids;
    std::string m_printed;
};

} // namespace

TEST_F(EntitySelection, FilterAdmitsPointsAndTextsOnly)
{
    // A class derived from the point class under another name stays out of the filter.
    cad::registerClass("OstrelTestPoint", "OSTRELTESTPOINT", AcDbPoint::desc());
    CResbufList filter;
    BuildEntityFilter(filter);
    EXPECT_EQ(Chain(filter.Head()), (std::vector<std::pair<int, std::string>>{
                                        {-4, "<or"}, {0, "POINT"}, {0, "TEXT"}, {-4, "or>"}}));
}

TEST_F(EntitySelection, DerivedClassesAreCollectedOnce)
{
    CRxClassArray classes;
    CollectDerivedClasses(AcDbText::desc(), classes);
    const int first = classes.length();
    // A second pass into the same array must add nothing, so the length stays at first.
    CollectDerivedClasses(AcDbText::desc(), classes);
    EXPECT_EQ(classes.length(), first);
    EXPECT_TRUE(classes.contains(AcDbText::desc()));
    EXPECT_TRUE(classes.contains(AcDbAttributeDefinition::desc()));
    EXPECT_FALSE(classes.contains(AcDbPoint::desc()));
}

TEST_F(EntitySelection, PickShowsTheModulePromptAndTheDefaultRemovePrompt)
{
    // The cast gives both elements the type const char*; with a bare nullptr the list's element
    // type could not be deduced.
    for (const char* removePrompt : {"", static_cast<const char*>(nullptr)}) {
        // ALL takes the three points and the text, R switches to removing, 1,1 hits the second
        // point, and the blank line ends the pick.
        testsupport::ScriptedInput input({"ALL", "R", "1,1", ""});
        cad::setInputSource(&input);
        CResbufList filter;
        BuildEntityFilter(filter);
        CSelSet selection;
        ASSERT_TRUE(selection.Pick("\nObjekte wählen\n", removePrompt, filter.Head()));
        ASSERT_GE(input.prompts().size(), 2u);
        EXPECT_EQ(input.prompts().front(), "\nObjekte wählen\n");
        EXPECT_NE(std::find(input.prompts().begin(), input.prompts().end(), "\nRemove objects: "),
                  input.prompts().end());
        AcDbObjectIdArray ids;
        selection.CollectIds(ids);
        // The point at 1,1 was removed again; the line was never admitted.
        EXPECT_EQ(std::vector<AcDbObjectId>(ids.begin(), ids.end()),
                  (std::vector<AcDbObjectId>{m_ids[0], m_ids[2], m_ids[3]}));
    }
}

TEST_F(EntitySelection, CancelledOrEmptyPickFails)
{
    // The scripts are no input at all, a blank line at once, and a cancel.
    for (const std::deque<std::string>& lines :
         {std::deque<std::string>{}, std::deque<std::string>{""},
          std::deque<std::string>{"*Cancel*"}}) {
        testsupport::ScriptedInput input(lines);
        cad::setInputSource(&input);
        CSelSet selection;
        EXPECT_FALSE(selection.Pick(nullptr, nullptr, nullptr));
        EXPECT_EQ(input.prompts().front(), "\nSelect objects: ");
        AcDbObjectIdArray ids;
        selection.CollectIds(ids);
        EXPECT_TRUE(ids.isEmpty());
    }
    // m_printed gathers the output of all three passes, so the message from any one of them
    // satisfies this.
    EXPECT_NE(m_printed.find("\nInvalid selection set."), std::string::npos);
}
