// acedSSGet: the typed grammar, the prompts and messages, filters, and the selection-set table.
#include "ScriptedInput.h"

#include <arxHeaders.h>
#include <cad/DatabaseBuilder.h>
#include <cad/Host.h>
#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs acedSSGet on scripted input lines against a small drawing and checks the result code, the
// entities picked and the text shown. The fixture builds the drawing, makes it the working
// database and names each entity by its index in ids; pick() runs one selection, turns the set
// back into indices and frees it. Filters are chains of result buffers built by this helper, which
// owns them, so it must outlive the call that gets its head. Tests that need an open set call
// acedSSGet themselves and free it. Messages add up in printed over a whole test, so a test clears
// it before it compares a later one.
struct Resbufs
{
    resbuf* head = nullptr;
    // Null exactly while the chain is empty; it spares walking the chain for each item added.
    resbuf* tail = nullptr;
    ~Resbufs() { acutRelRb(head); }
    // The text is copied, because the release of the chain frees it. A null text stays null, which
    // the test of bad filters uses to make an item without a string.
    Resbufs& add(short code, const char* text)
    {
        resbuf* rb = acutNewRb(code);
        rb->resval.rstring = acutNewString(text);
        return link(rb);
    }
    Resbufs& addReal(short code, double value)
    {
        resbuf* rb = acutNewRb(code);
        rb->resval.rreal = value;
        return link(rb);
    }
    // Takes over a single node, whose rbnext must still be null, since the node itself becomes the
    // new tail. The first node becomes the head as well.
    Resbufs& link(resbuf* rb)
    {
        (tail ? tail->rbnext : head) = rb;
        tail = rb;
        return *this;
    }
};

// Gives each test a fresh drawing and connects the host to it. The expected lists in the tests are
// written as indices into ids, so the order of appending in SetUp is part of every expectation.
class Selection : public testing::Test
{
protected:
    void SetUp() override
    {
        auto db = std::make_unique<AcDbDatabase>();
        AcDbObjectId punkte, nummer, linien, frozen, off;
        cad::DatabaseBuilder(*db).addLayer("Punkte", punkte);
        cad::DatabaseBuilder(*db).addLayer("Nummer", nummer);
        cad::DatabaseBuilder(*db).addLayer("Linien", linien);
        // The flag 1 makes this layer frozen. The next layer is switched off by its negative
        // colour. The two differ in a selection: ALL leaves out entity 5 on the frozen layer but
        // takes entity 6 on the one that is off.
        cad::DatabaseBuilder(*db).addLayer("Eingefroren", frozen, 7, 1);
        cad::DatabaseBuilder(*db).addLayer("Aus", off, -7);
        // 0: point, 1: number text at it, 2: line, 3: point far away, 4: mtext, 5: frozen point,
        // 6: point on a layer that is off, 7: attribute (a text under another class name)
        ids.push_back(append(*db, point({10, 10, 0}), punkte));
        ids.push_back(append(*db, text({10, 10, 0}, "12r"), nummer));
        ids.push_back(append(
            *db, std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(20, 20, 0)), linien));
        ids.push_back(append(*db, point({100, 100, 0}), punkte));
        auto mtext = std::make_unique<AcDbMText>();
        mtext->setLocation({50, 50, 0});
        mtext->setContents("Hinweis");
        mtext->setTextHeight(1);
        ids.push_back(append(*db, std::move(mtext), nummer));
        ids.push_back(append(*db, point({11, 11, 0}), frozen));
        ids.push_back(append(*db, point({12, 12, 0}), off));
        auto attribute = std::make_unique<AcDbAttribute>();
        attribute->setPosition({30, 30, 0});
        attribute->setTextString("A");
        ids.push_back(append(*db, std::move(attribute), nummer));
        // Ownership of the drawing passes to the host here, so this comes after the last use of
        // db; the object ids in ids stay usable.
        cad::setWorkingDatabase(std::move(db));
        cad::setPrintSink([this](std::string_view s) { printed += s; });
        // The box is wide enough for the pick at 10.3,10 to reach what lies at 10,10.
        cad::setPickBoxSize(0.5);
    }
    // The print sink refers to this fixture and must be removed before the fixture ends. The
    // drawing and the pick box are host state too and are put back for the tests that follow.
    void TearDown() override
    {
        cad::setInputSource(nullptr);
        cad::setPrintSink(nullptr);
        cad::setPickBoxSize(0.01);
        cad::setWorkingDatabase(nullptr);
    }

    // Returns the base class pointer, as text() does, so that the two can stand in one conditional
    // expression.
    static std::unique_ptr<AcDbEntity> point(const AcGePoint3d& p)
    {
        return std::make_unique<AcDbPoint>(p);
    }
    static std::unique_ptr<AcDbEntity> text(const AcGePoint3d& p, const char* s)
    {
        auto t = std::make_unique<AcDbText>();
        t->setPosition(p);
        t->setTextString(s);
        t->setHeight(1);
        return t;
    }
    // The layer is set first, because ownership of the entity moves on with the append.
    static AcDbObjectId append(AcDbDatabase& db, std::unique_ptr<AcDbEntity> e, AcDbObjectId layer)
    {
        e->setLayer(layer);
        return cad::DatabaseBuilder(db).appendEntity(std::move(e));
    }

    // Runs one pick; returns the result and the picked entities as indices into ids.
    int pick(std::deque<std::string> lines, std::vector<int>& picked,
             const resbuf* filter = nullptr, const char* mode = "_:$", const void* pt1 = nullptr)
    {
        testsupport::ScriptedInput input(std::move(lines));
        cad::setInputSource(&input);
        // The first string is the prompt for adding. The second, for removing, is empty, and the
        // host then shows its own "Remove objects: ".
        const ACHAR* prompts[2] = {"\nObjekte wählen\n", ""};
        // Starts from values no failed call may leave behind: below, a result other than RTNORM
        // must have set both to 0.
        ads_name ss = {-1, -1};
        // In the prompting mode the second argument carries the two prompts, otherwise a point.
        // The null test comes first because a string_view cannot be made from a null pointer.
        const bool prompted = mode && std::string_view(mode) == "_:$";
        const int result = acedSSGet(mode, prompted ? prompts : pt1, nullptr, filter, ss);
        // Prompts with their answers, then a bar, then all messages since printed was last
        // cleared, not just those of this pick.
        transcript = input.transcript() + "|" + printed;
        picked.clear();
        if (result != RTNORM) {
            EXPECT_TRUE(ss[0] == 0 && ss[1] == 0);
            return result;
        }
        Adesk::Int32 n = 0;
        EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
        for (Adesk::Int32 i = 0; i < n; ++i) {
            ads_name entity;
            EXPECT_EQ(acedSSName(ss, i, entity), RTNORM);
            AcDbObjectId id;
            EXPECT_EQ(acdbGetObjectId(id, entity), Acad::eOk);
            // An id that is not in ids gives the index ids.size(), which none of the expected
            // lists contains.
            picked.push_back(int(std::find(ids.begin(), ids.end(), id) - ids.begin()));
        }
        EXPECT_EQ(acedSSFree(ss), RTNORM);
        // The name is dead after the first free, and a second one reports an error instead of
        // touching another set.
        EXPECT_EQ(acedSSFree(ss), RTERROR);
        return result;
    }

    std::vector<AcDbObjectId> ids;
    std::string printed;
    std::string transcript;
};

TEST_F(Selection, TypedGrammar)
{
    struct Case
    {
        const char* name;
        std::deque<std::string> lines;
        int result;
        std::vector<int> picked;
    };
    // The line from 0,0 to 20,20 only crosses the box, so W leaves it out and C takes it. Entity 6
    // lies in the box too but is on a layer that is off, so neither picks it. At 10.3,10 the point
    // is 0.3 away and the line about 0.21, yet the text wins, so it is measured by more than its
    // insertion point. R and A are no steps for U: after ALL, R and a window, two U empty the set.
    // Undoing ALL takes back just what it added, so point 3 stays.
    const std::vector<Case> cases = {
        {"all in drawing order, frozen left out", {"ALL", ""}, RTNORM, {0, 1, 2, 3, 4, 6, 7}},
        {"lower case and underscore", {"_all", ""}, RTNORM, {0, 1, 2, 3, 4, 6, 7}},
        {"window: wholly inside", {"W 5,5 15,15", ""}, RTNORM, {0, 1}},
        {"crossing: touching too", {"C 5,5 15,15", ""}, RTNORM, {0, 1, 2}},
        {"corners in any order", {"c 15,15 5,5", ""}, RTNORM, {0, 1, 2}},
        {"point pick: ties go to the topmost", {"10,10", ""}, RTNORM, {2}},
        {"point pick: the nearest", {"10.3,10", ""}, RTNORM, {1}},
        {"point pick on empty space", {"70,0", ""}, RTERROR, {}},
        {"last visible entity", {"L", ""}, RTNORM, {7}},
        {"remove and add back",
         {"ALL", "R", "W 5,5 15,15", "A", "100,100", ""},
         RTNORM,
         {2, 3, 4, 6, 7}},
        {"undo the last step", {"W 5,5 15,15", "100,100", "U", ""}, RTNORM, {0, 1}},
        {"undo a removal", {"W 5,5 15,15", "R", "10,10,0", "U", ""}, RTNORM, {0, 1}},
        {"undo a removal from ALL: the ids come back at the end",
         {"ALL", "R", "W 5,5 15,15", "U", ""},
         RTNORM,
         {2, 3, 4, 6, 7, 0, 1}},
        {"undo every step", {"ALL", "R", "W 5,5 15,15", "U", "U", ""}, RTERROR, {}},
        {"undo ALL after a point", {"100,100", "ALL", "U", ""}, RTNORM, {3}},
        {"duplicates are kept once", {"W 5,5 15,15", "C 5,5 15,15", ""}, RTNORM, {0, 1, 2}},
        {"nothing picked", {""}, RTERROR, {}},
        {"cancel", {"ALL", "*Cancel*"}, RTCAN, {}},
        {"end of input cancels", {"ALL"}, RTCAN, {}},
        {"bad input re-prompts",
         {"W 5,5", "nonsense", "1,2,3,4", "3,x", "ALL", ""},
         RTNORM,
         {0, 1, 2, 3, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> picked;
        EXPECT_EQ(pick(c.lines, picked), c.result) << transcript;
        EXPECT_EQ(picked, c.picked) << transcript;
    }
}

TEST_F(Selection, PromptsAndMessages)
{
    Resbufs filter;
    filter.add(-4, "<or").add(0, "POINT").add(0, "TEXT").add(-4, "or>");
    std::vector<int> picked;
    // The pick at 10,10 goes through the line (topmost, filtered out) to the number text.
    ASSERT_EQ(pick({"ALL", "R", "10,10", "A", "20,20", ""}, picked, filter.head), RTNORM);
    EXPECT_EQ(picked, (std::vector<int>{0, 3, 6}));
    // ALL finds seven entities that are not frozen; the filter keeps 0, 1, 3 and 6 and drops the
    // line, the mtext and the attribute. The pick at 10,10 then removes text 1, which leaves 3.
    // The pick at 20,20 hits the end of the line, which the filter drops, so the total stays 3.
    EXPECT_EQ(transcript, "\nObjekte wählen\nALL\n"
                          "\nObjekte wählen\nR\n"
                          "\nRemove objects: 10,10\n"
                          "\nRemove objects: A\n"
                          "\nObjekte wählen\n20,20\n"
                          "\nObjekte wählen\n\n"
                          "|4 found\n3 were filtered out"
                          "1 found, 1 removed, 3 total"
                          "0 found, 3 total\n1 was filtered out");

    // Without ":$" the host's own prompt; "P" is the previous set.
    printed.clear();
    // pick() has already freed the first set, so the host keeps the previous one apart from the
    // table of open sets.
    ASSERT_EQ(pick({"P", ""}, picked, nullptr, nullptr), RTNORM);
    EXPECT_EQ(picked, (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(transcript, "\nSelect objects: P\n\nSelect objects: \n|3 found");
}

// The previous set keeps the order of the pick, out of drawing order and across stretches of
// neighbouring objects.
TEST_F(Selection, PreviousKeepsThePickedOrder)
{
    std::vector<int> first, previous;
    // The picks give entity 3, then 0 and 1 from the window, then the attribute 7, which makes
    // three stretches of neighbours out of drawing order.
    ASSERT_EQ(pick({"100,100", "W 5,5 15,15", "30,30", ""}, first), RTNORM);
    EXPECT_EQ(first, (std::vector<int>{3, 0, 1, 7}));
    ASSERT_EQ(pick({"P", ""}, previous), RTNORM);
    EXPECT_EQ(previous, first);
}

TEST_F(Selection, Filters)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<short, const char*>> items;
        std::vector<int> picked;
    };
    // Items side by side are joined by and. Class and layer names ignore case here, unlike in
    // acutWcMatch itself. XOR keeps what meets exactly one operand: points 0 and 3 on Punkte meet
    // both and drop out, point 6 on Aus meets one. The nested case takes 1, 4 and 7 on Nummer and
    // 2 on Linien, then drops the mtext 4. Entity 5 is missing everywhere, since ALL leaves out
    // the frozen layer.
    const std::vector<Case> cases = {
        {"the module's filter",
         {{-4, "<or"}, {0, "POINT"}, {0, "TEXT"}, {-4, "or>"}},
         {0, 1, 3, 6}},
        {"operators without regard to case",
         {{-4, "<OR"}, {0, "point"}, {0, "Text"}, {-4, "OR>"}},
         {0, 1, 3, 6}},
        {"TEXT is not MTEXT nor ATTRIB", {{0, "TEXT"}}, {1}},
        {"wildcards", {{0, "*TEXT"}}, {1, 4}},
        {"layer", {{8, "punkte"}}, {0, 3}},
        {"implied and", {{0, "POINT"}, {8, "Aus"}}, {6}},
        {"not", {{-4, "<not"}, {0, "POINT"}, {-4, "not>"}}, {1, 2, 4, 7}},
        {"xor", {{-4, "<xor"}, {0, "POINT"}, {8, "Punkte"}, {-4, "xor>"}}, {6}},
        {"nested",
         {{-4, "<and"},
          {-4, "<or"},
          {8, "Nummer"},
          {8, "Linien"},
          {-4, "or>"},
          {-4, "<not"},
          {0, "MTEXT"},
          {-4, "not>"},
          {-4, "and>"}},
         {1, 2, 7}},
        {"not equal", {{-4, "!="}, {8, "Nummer"}}, {0, 2, 3, 6}},
        {"text string: entities without one fail", {{1, "12r"}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resbufs filter;
        for (auto [code, text] : c.items)
            filter.add(code, text);
        std::vector<int> picked;
        pick({"ALL", ""}, picked, filter.head);
        EXPECT_EQ(picked, c.picked);
    }

    // Relational operators on numbers: texts higher than 0.5.
    Resbufs height;
    // The operator applies to the one item after it. Points and lines have no height and fail; the
    // text and the mtext were given height 1. The attribute's height is left at its default, and
    // it is not expected.
    height.add(-4, ">").addReal(40, 0.5);
    std::vector<int> picked;
    pick({"ALL", ""}, picked, height.head);
    EXPECT_EQ(picked, (std::vector<int>{1, 4}));
}

// ALL keeps the answers for the last few classes and layers in front of its full tables. Entities
// take turns among four layers and two classes, as a survey's do, with one on another of nine
// more layers now and then, which pushes kept answers out: each entity still gets the answer of
// its own class and layer, the filter's and whether the layer is frozen.
TEST_F(Selection, AllOverManyLayersAnswersEachEntityByItsOwnLayer)
{
    auto db = std::make_unique<AcDbDatabase>();
    constexpr int kLayers = 13;
    AcDbObjectId layers[kLayers];
    for (int k = 0; k < kLayers; ++k) {
        const Adesk::UInt16 frozen = (k == 3 || k == 8) ? 1 : 0;
        cad::DatabaseBuilder(*db).addLayer("L" + std::to_string(k), layers[k], 7, frozen);
    }
    // pick() looks entities up in ids, so the fixture's entries must go before the new drawing's
    // are added.
    ids.clear();
    std::vector<int> expected;
    for (int i = 0; i < 120; ++i) {
        // Every seventh entity goes to one of the layers 4 to 12 in turn, the others to layers 0
        // to 3. For i = 6 this gives layer 4, for i = 13 layer 5, for i = 14 layer 2.
        const int k = i % 7 == 6 ? 4 + (i / 7) % 9 : i % 4;
        // The class changes after every second entity: 0 and 1 are points, 2 and 3 texts.
        const bool isText = (i / 2) % 2 == 1;
        ids.push_back(append(*db, isText ? text({double(i), 0, 0}, "1") : point({double(i), 0, 0}),
                             layers[k]));
        // Restates the filter by number: points on the odd layers it lists, without the frozen
        // layer 3. So 1, a point on layer 1, and 13, a point on layer 5, are expected, but 6, a
        // text on layer 4, is not.
        if (k % 2 == 1 && k != 3 && !isText)
            expected.push_back(i);
    }
    cad::setWorkingDatabase(std::move(db));
    Resbufs filter;
    filter.add(-4, "<and").add(0, "POINT").add(8, "L1,L3,L5,L7,L9,L11").add(-4, "and>");
    std::vector<int> picked;
    ASSERT_EQ(pick({"ALL", ""}, picked, filter.head), RTNORM);
    EXPECT_EQ(picked, expected);
}

TEST_F(Selection, BadFiltersAreRejectedWithAMessage)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<short, const char*>> items;
        std::string message; // after "selection filter"
    };
    // Items are counted from 1 in the message. The unclosed group has no item number, as it shows
    // only at the end of the chain. A closing item must match the innermost open group, so and>
    // does not close <or.
    const std::vector<Case> cases = {
        {"unclosed", {{-4, "<or"}, {0, "POINT"}}, ": a group is not closed"},
        {"close without open",
         {{0, "POINT"}, {-4, "or>"}},
         " item 2 (-4 \"or>\"): closes a group that is not open"},
        {"mismatched",
         {{-4, "<or"}, {0, "POINT"}, {-4, "and>"}},
         " item 3 (-4 \"and>\"): closes a group that is not open"},
        {"unknown operator",
         {{-4, "<nand"}, {0, "POINT"}},
         " item 1 (-4 \"<nand\"): unknown operator"},
        {"xor with one operand",
         {{-4, "<xor"}, {0, "POINT"}, {-4, "xor>"}},
         " item 3 (-4 \"xor>\"): XOR needs exactly two operands"},
        {"empty or", {{-4, "<or"}, {-4, "or>"}}, " item 2 (-4 \"or>\"): group without operands"},
        {"dangling operator",
         {{0, "POINT"}, {-4, ">"}},
         " item 2 (-4 \">\"): an operator must be followed by a value"},
        {"ordering on a string",
         {{-4, "<"}, {8, "A"}},
         " item 2 (8 \"A\"): only =, != and * compare strings"},
        {"null string", {{8, nullptr}}, " item 1 (8 null): string value missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resbufs filter;
        for (auto [code, text] : c.items)
            filter.add(code, text);
        // Messages add up from case to case, and the comparison below is with the whole text.
        printed.clear();
        std::vector<int> picked;
        EXPECT_EQ(pick({"ALL", ""}, picked, filter.head), RTREJ);
        // The message stands alone, without a count of entities found, although the script
        // answered ALL: a bad filter selects nothing.
        EXPECT_EQ(printed, "\nselection filter" + c.message + "\n");
    }
}

TEST_F(Selection, ModesWithoutPrompt)
{
    std::vector<int> picked;
    // This mode takes the whole drawing without asking, so the script is empty.
    EXPECT_EQ(pick({}, picked, nullptr, "_X"), RTNORM);
    EXPECT_EQ(picked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})); // frozen too
    const double corner1[3] = {5, 5, 0};
    const double corner2[3] = {15, 15, 0};
    ads_name ss;
    // W takes its two corners as arguments instead of typed input and finds the entities 0 and 1
    // as the typed window does.
    ASSERT_EQ(acedSSGet("W", corner1, corner2, nullptr, ss), RTNORM);
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    EXPECT_EQ(n, 2);
    acedSSFree(ss);
    EXPECT_EQ(acedSSGet("_Q", nullptr, nullptr, nullptr, ss), RTREJ);
    // The whole printed text is this one message, so the two selections before it printed nothing.
    EXPECT_EQ(printed, "\nacedSSGet: unknown selection mode \"_Q\"\n");
}

// A set is kept in runs of consecutive ids and read mostly in order; read in any order, each
// position still names its own entity.
TEST_F(Selection, NamesInAnyOrderOfPositions)
{
    Resbufs filter;
    filter.add(-4, "<or").add(0, "POINT").add(0, "TEXT").add(-4, "or>");
    std::deque<std::string> lines = {"ALL", ""};
    // The set is asked for here and not through pick(), which reads the names in order and frees
    // the set at once.
    testsupport::ScriptedInput input(std::move(lines));
    cad::setInputSource(&input);
    const ACHAR* prompts[2] = {"", ""};
    ads_name ss;
    ASSERT_EQ(acedSSGet("_:$", prompts, nullptr, filter.head, ss), RTNORM);
    const std::vector<AcDbObjectId> expected = {ids[0], ids[1], ids[3], ids[6]}; // three runs
    // Forwards, backwards, jumping between runs, and the same position twice in a row: a place
    // remembered from the last read must not lead to a wrong name.
    for (const std::vector<int>& order :
         {std::vector<int>{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}, {1, 1, 3, 0}}) {
        for (int position : order) {
            SCOPED_TRACE(testing::Message() << "position " << position);
            ads_name entity;
            ASSERT_EQ(acedSSName(ss, position, entity), RTNORM);
            AcDbObjectId id;
            ASSERT_EQ(acdbGetObjectId(id, entity), Acad::eOk);
            EXPECT_EQ(id, expected[std::size_t(position)]);
        }
    }
    acedSSFree(ss);
}

TEST_F(Selection, AtMost128SetsAreOpen)
{
    // ads_name is an array type, which a vector cannot hold, so each name is copied into a
    // std::array.
    std::vector<std::array<Adesk::Int32, 2>> open;
    ads_name ss;
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(acedSSGet("_X", nullptr, nullptr, nullptr, ss), RTNORM) << i;
        open.push_back({ss[0], ss[1]});
    }
    // The 129th set is refused while 128 are open. Freeing one is enough for the next call to
    // succeed.
    EXPECT_EQ(acedSSGet("_X", nullptr, nullptr, nullptr, ss), RTERROR);
    EXPECT_EQ(printed, "\n*Too many selection sets*: free the sets no longer used\n");
    const ads_name first = {open[0][0], open[0][1]};
    ASSERT_EQ(acedSSFree(first), RTNORM);
    ASSERT_EQ(acedSSGet("_X", nullptr, nullptr, nullptr, ss), RTNORM);
    Adesk::Int32 n = 0;
    EXPECT_EQ(acedSSLength(first, &n), RTERROR); // the freed name does not name the new set
    ads_name entity;
    // The set holds all eight entities, so the positions run from 0 to 7.
    EXPECT_EQ(acedSSName(ss, 8, entity), RTERROR);
    EXPECT_EQ(acedSSName(ss, -1, entity), RTERROR);
    acedSSFree(ss);
    // Starts at 1 because the first set was freed above. The table of sets belongs to the host, so
    // sets left open would count against later tests.
    for (std::size_t i = 1; i < open.size(); ++i) {
        const ads_name name = {open[i][0], open[i][1]};
        acedSSFree(name);
    }
}

TEST_F(Selection, ObserverSeesEachStep)
{
    std::vector<std::size_t> sizes;
    cad::setSelectionObserver([&](std::span<const AcDbObjectId> selected) {
        // Whether a selection is active agrees with the sizes at each call: true while something
        // is selected, false at the closing call with an empty list.
        EXPECT_EQ(cad::selectionActive(), !selected.empty());
        sizes.push_back(selected.size());
    });
    EXPECT_FALSE(cad::selectionActive());
    std::vector<int> picked;
    pick({"W 5,5 15,15", "100,100", ""}, picked);
    // The observer refers to sizes, a local of this test, so it is taken out before the test ends.
    cad::setSelectionObserver(nullptr);
    // The window selects two entities, the pick at 100,100 adds a third, and the end of the
    // selection reports none.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 3, 0}));
}

} // namespace
