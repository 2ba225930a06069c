// CollectPoints on a drawing built in the test: pairing by location, layers, value codes, and
// objects whose layer cannot be read.
#include "points/PointCollection.h"

#include "points/CoordinateToString.h"
#include "points/PointEx.h"

#include <algorithm>
#include <arxHeaders.h>
#include <cad/DatabaseBuilder.h>
#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <cad/RToS.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// The layer names are set in the constructor body, after the base has been built, so they replace
// whatever the base put there.
class TestCollection : public CPointCollection
{
public:
    TestCollection(const char* point, const char* number, const char* height)
    {
        m_layerPoint = point;
        m_layerNumber = number;
        m_layerHeight = height;
    }
};

// Each test works on a new working database with five layers. Entities are added through Point and
// Text, their ids go to CollectPoints in a chosen order, and the resulting table is compared as
// strings made by Row.
class PointCollection : public testing::Test
{
protected:
    void SetUp() override
    {
        auto db = std::make_unique<AcDbDatabase>();
        // Ownership moves to the host three lines below; this plain pointer stays usable until
        // TearDown sets the working database to null.
        m_db = db.get();
        // Three decimals with trailing zeros kept: 100.5 becomes "100.500", which the expected
        // rows rely on.
        m_db->setLuprec(3);
        m_db->setDimzin(0);
        cad::setWorkingDatabase(std::move(db));
        for (const char* name : {"Punkte", "Nummer", "Hoehe", "Sonst", "Weg"}) {
            AcDbObjectId id;
            ASSERT_EQ(cad::DatabaseBuilder(*m_db).addLayer(name, id), Acad::eOk);
        }
        cad::setPrintSink([this](std::string_view text) { m_printed += text; });
    }
    void TearDown() override
    {
        cad::setPrintSink(nullptr);
        cad::setWorkingDatabase(nullptr);
    }

    AcDbObjectId Point(const char* layer, double x, double y, double z = 0.0)
    {
        auto point = std::make_unique<AcDbPoint>(AcGePoint3d(x, y, z));
        point->setLayer(cad::layerId(*m_db, layer));
        return cad::DatabaseBuilder(*m_db).appendEntity(std::move(point));
    }
    AcDbObjectId Text(const char* layer, double x, double y, double z, const std::string& text)
    {
        auto entity = std::make_unique<AcDbText>();
        entity->setPosition(AcGePoint3d(x, y, z));
        // Both points get the same value, so the text has one location whichever of them is read.
        entity->setAlignmentPoint(AcGePoint3d(x, y, z));
        entity->setTextString(text);
        entity->setLayer(cad::layerId(*m_db, layer));
        return cad::DatabaseBuilder(*m_db).appendEntity(std::move(entity));
    }
    // Entities on the layer keep their reference to it, so a later attempt to read their layer's
    // name meets an erased record.
    void EraseLayer(const char* layer)
    {
        AcDbObject* pObject = nullptr;
        ASSERT_EQ(acdbOpenAcDbObject(pObject, cad::layerId(*m_db, layer), AcDb::kForWrite),
                  Acad::eOk);
        ASSERT_EQ(pObject->erase(), Acad::eOk);
        // An object left open for writing could not be opened again by the code under test.
        pObject->close();
    }
    static AcDbObjectIdArray Ids(std::initializer_list<AcDbObjectId> ids)
    {
        AcDbObjectIdArray array;
        for (const AcDbObjectId& id : ids)
            array.append(id);
        return array;
    }
    // Joins number, value code, x, y and height. A record without any of them reads "||||"; x and
    // y are filled only by a point on the point layer, so a row made by texts alone shows them
    // empty.
    static std::string Row(const CPointEx& p)
    {
        return std::string(p.m_number) + "|" + std::string(p.m_valueCode) + "|" +
               std::string(p.m_x) + "|" + std::string(p.m_y) + "|" + std::string(p.m_height);
    }
    static std::vector<std::string> Rows(const CPointCollection& table)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < table.GetPointCount(); ++i)
            rows.push_back(Row(*table.GetPoint(i)));
        return rows;
    }

    AcDbDatabase* m_db = nullptr;
    std::string m_printed;
};

} // namespace

TEST_F(PointCollection, PairsPointAndTextsInAnyPickOrder)
{
    const AcDbObjectId point = Point("Punkte", 100.5, 200.25);
    const AcDbObjectId number = Text("Nummer", 100.5, 200.25, 0.0, "  17r ");
    const AcDbObjectId height = Text("Hoehe", 100.5, 200.25, 0.0, "45.10");
    std::vector<AcDbObjectId> order = {point, number, height};
    // next_permutation ends after the last order in sorting sequence, so it must start from the
    // sorted one to reach all six. The do loop makes sure that the sorted order itself is tested
    // too.
    std::sort(order.begin(), order.end());
    do {
        TestCollection table("Punkte", "Nummer", "Hoehe");
        table.CollectPoints(Ids({order[0], order[1], order[2]}));
        ASSERT_EQ(table.GetPointCount(), 1);
        const CPointEx& p = *table.GetPoint(0);
        // The number loses its outer blanks and its final r gives KR. The coordinates are
        // formatted with the drawing's precision, while the height stays the text as drawn:
        // "45.10", not "45.100".
        EXPECT_EQ(Row(p), "17r|KR|100.500|200.250|45.10");
        EXPECT_EQ(p.m_pointId, point);
        EXPECT_EQ(p.m_numberTextId, number);
        EXPECT_EQ(p.m_heightTextId, height);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(PointCollection, LayersLocationsAndValueCodes)
{
    // Offsets are given in multiples of the current tolerance: 0.5 of it still meets the point at
    // x = 4, 3 times it does not.
    const double tol = AcGeContext::gTol.equalPoint();
    TestCollection table("Punkte", "Nummer", "Hoehe");
    table.CollectPoints(Ids({
        Point("Sonst", 2.0, 2.0),                   // another layer: no record at all
        Text("Sonst", 3.0, 3.0, 0.0, "Grenzstein"), // a text on any layer still makes a row
        Point("Punkte", 4.0, 4.0, 0.0),
        Text("Nummer", 4.0, 4.0, 5.0, "41"),             // differs only in z: a record of its own
        Text("Hoehe", 4.0 + 0.5 * tol, 4.0, 0.0, "4.4"), // within the tolerance: the point's record
        Text("Nummer", 4.0 + 3.0 * tol, 4.0, 0.0, "42"), // beyond it: a new record at the end
        Text("Nummer", 5.0, 5.0, 0.0, "5r"),
        Text("Nummer", 5.0, 5.0, 0.0, "57"),  // the later number wins, the code stays
        Text("Hoehe", 6.0, 6.0, 0.0, "12 S"), // a height ending in S gives no code
        Text("Nummer", 7.0, 7.0, 0.0, "7s"),
        Text("Hoehe", 7.0, 7.0, 0.0, "7.7"),
    }));
    // Eleven objects give seven rows, in the order in which their locations first appear. The text
    // on "Sonst" makes the empty first row, since its layer fills no field. "5r" sets KR and "57"
    // then replaces the number only, hence "57|KR".
    EXPECT_EQ(Rows(table),
              (std::vector<std::string>{"||||", "||4.000|4.000|4.4", "41||||", "42||||", "57|KR|||",
                                        "||||12 S", "7s|KS|||7.7"}));
    EXPECT_EQ(m_printed, "");
}

TEST_F(PointCollection, LayerNamesCompareExactly)
{
    // The drawing's layer names ignore case; the settings are compared byte for byte.
    TestCollection table("PUNKTE", "nummer", "Hoehe");
    // Neither layer matches here, but the outcome differs by type: the point is dropped, while the
    // text still makes a row that stays empty.
    table.CollectPoints(Ids({Point("Punkte", 1.0, 1.0), Text("Nummer", 1.0, 1.0, 0.0, "1r")}));
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"||||"}));

    // A setting that is a piece of the layer's name, or holds it and more, is another name.
    const AcDbObjectIdArray ids = Ids({Point("Punkte", 2.0, 2.0)});
    for (const char* setting : {"Punkt", "unkte", "Punkte2", "Punkte "}) {
        SCOPED_TRACE(setting);
        TestCollection other(setting, "Nummer", "Hoehe");
        other.CollectPoints(ids);
        EXPECT_EQ(other.GetPointCount(), 0);
    }
}

TEST_F(PointCollection, NumberAndHeightOnTheSameLayerMakeNumbers)
{
    TestCollection table("Punkte", "Nummer", "Nummer");
    table.CollectPoints(Ids({Text("Nummer", 1.0, 1.0, 0.0, "1r")}));
    ASSERT_EQ(table.GetPointCount(), 1);
    // The number setting wins when both names match, so the text does not appear as a height too.
    EXPECT_EQ(Row(*table.GetPoint(0)), "1r|KR|||");
}

TEST_F(PointCollection, LongTextsAreTakenWhole)
{
    const std::string number(700, '8');
    TestCollection table("Punkte", "Nummer", "Hoehe");
    // The tab at the end shows that trimming also reaches the end of a long text; all 700 digits
    // must remain.
    table.CollectPoints(Ids({Text("Nummer", 1.0, 1.0, 0.0, number + "\t")}));
    ASSERT_EQ(table.GetPointCount(), 1);
    EXPECT_EQ(std::string(table.GetPoint(0)->m_number), number);
}

TEST_F(PointCollection, TextsLoseOuterWhiteSpaceOnly)
{
    struct Case
    {
        std::string text, number;
    };
    // Literals are split after a hex escape because a digit that follows, such as 5 or 9, would be
    // read as part of the escape.
    const Case cases[] = {
        {" \t\n\v\f\r12 r\r\f\v\n\t ", "12 r"}, // every white-space byte, on both ends
        {"7", "7"},
        {" \t ", ""},
        {"", ""},
        {"\xC2\xA0"
         "5\xC2\xA0",
         "\xC2\xA0"
         "5\xC2\xA0"}, // a UTF-8 no-break space is kept
        {"\x85"
         "9",
         "\x85"
         "9"},
    };
    for (const Case& c : cases) {
        // PrintToString shows control bytes as escapes, so a failing case can be told apart in the
        // log.
        SCOPED_TRACE(testing::PrintToString(c.text));
        TestCollection table("Punkte", "Nummer", "Hoehe");
        table.CollectPoints(Ids({Text("Nummer", 1.0, 1.0, 0.0, c.text)}));
        // A text that is empty, or becomes so by trimming, still makes its row.
        ASSERT_EQ(table.GetPointCount(), 1);
        EXPECT_EQ(std::string(table.GetPoint(0)->m_number), c.number);
    }
}

TEST_F(PointCollection, EmptyIdsOrEmptyPointLayerAddNoPoints)
{
    TestCollection table("", "Nummer", "Hoehe");
    table.CollectPoints(AcDbObjectIdArray());
    EXPECT_EQ(table.GetPointCount(), 0);
    // An empty point layer does not match "Punkte", so the point adds nothing; the height text
    // still makes a row of its own.
    table.CollectPoints(Ids({Point("Punkte", 1.0, 1.0), Text("Hoehe", 2.0, 2.0, 0.0, "2.0")}));
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"||||2.0"}));
}

TEST_F(PointCollection, ObjectsThatCannotBeOpenedAreSkipped)
{
    const AcDbObjectId gone = Point("Punkte", 9.0, 9.0);
    AcDbEntity* pEntity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(pEntity, gone, AcDb::kForWrite), Acad::eOk);
    pEntity->erase();
    pEntity->close();
    TestCollection table("Punkte", "Nummer", "Hoehe");
    // The erased point and the null id come before the good one, which shows that a failed open
    // does not end the loop. Unlike an unreadable layer, neither prints anything.
    table.CollectPoints(Ids({gone, AcDbObjectId(), Point("Punkte", 1.0, 1.0)}));
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"||1.000|1.000|"}));
    EXPECT_EQ(m_printed, "");
}

// An object whose layer cannot be read is compared as having no layer: it must not borrow the
// layer name read for the object before it.
TEST_F(PointCollection, UnreadableLayerMatchesNoSetting)
{
    const AcDbObjectId accepted = Point("Punkte", 1.0, 1.0);
    const AcDbObjectId number = Text("Nummer", 2.0, 2.0, 0.0, "2");
    const AcDbObjectId strayPoint = Point("Weg", 3.0, 3.0);
    const AcDbObjectId strayText = Text("Weg", 2.0, 2.0, 0.0, "99r");
    EraseLayer("Weg");
    TestCollection table("Punkte", "Nummer", "Hoehe");
    // Each stray object follows one whose layer was read. Had strayText kept the name "Nummer"
    // from the object before it, it would have turned the second row into "99r|KR|||", because
    // both texts share one location.
    table.CollectPoints(Ids({accepted, strayPoint, number, strayText}));
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"||1.000|1.000|", "2||||"}));
    // The text id, like the number, must still be that of the first text.
    EXPECT_EQ(table.GetPoint(1)->m_numberTextId, number);
    const std::string error = std::string("\nARX FEHLER: ") + acadErrorStatusText(Acad::eWasErased);
    // One message for each of the two stray objects, and none for the others.
    EXPECT_EQ(m_printed, error + error);
}

TEST_F(PointCollection, CoordinateTextsAreWholeForAnyValue)
{
    const double values[] = {1e300,
                             -1e300,
                             1e-300,
                             -1e-300,
                             -0.5,
                             123456789012.345,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             0.0};
    // Read once, before the loop changes the database. Only lunits varies after that, so precision
    // and zero handling stay the same for every comparison.
    const cad::UnitSettings settings = cad::unitSettings(m_db);
    // 1 to 5 are the linear unit modes of the LUNITS variable.
    for (int lunits = 1; lunits <= 5; ++lunits) {
        m_db->setLunits(lunits);
        cad::UnitSettings current = settings;
        current.lunits = lunits;
        for (double v : values) {
            SCOPED_TRACE(testing::Message() << "lunits " << lunits << " value " << v);
            // The reference goes into a string that grows as needed. In decimal units 1e300 has
            // 301 digits before the point, so a result cut off at some fixed length would differ
            // from it.
            std::string whole;
            cad::formatReal(v, -1, -1, current, whole);
            // With -1 for both mode and precision the database's settings apply, which is why
            // setLunits above has an effect here.
            EXPECT_EQ(std::string(CoordinateToString(v, -1, -1)), whole);
            std::string negated;
            cad::formatReal(-v, -1, -1, current, negated);
            TestCollection table("Punkte", "Nummer", "Hoehe");
            // The point carries v in x and -v in y, so each value passes through the table with
            // both signs.
            table.CollectPoints(Ids({Point("Punkte", v, -v, v)}));
            ASSERT_EQ(table.GetPointCount(), 1);
            EXPECT_EQ(std::string(table.GetPoint(0)->m_x), whole);
            EXPECT_EQ(std::string(table.GetPoint(0)->m_y), negated);
        }
    }
}

TEST_F(PointCollection, HugeCoordinatesReachTheRecordWhole)
{
    TestCollection table("Punkte", "Nummer", "Hoehe");
    table.CollectPoints(Ids({Point("Punkte", 1e300, -1e-300, 7.0)}));
    ASSERT_EQ(table.GetPointCount(), 1);
    // Both sides come from the same formatter, so this checks the way into the record, not the
    // format.
    EXPECT_EQ(std::string(table.GetPoint(0)->m_x), std::string(CoordinateToString(1e300, -1, -1)));
    EXPECT_EQ(std::string(table.GetPoint(0)->m_y),
              std::string(CoordinateToString(-1e-300, -1, -1)));
    // Two empty strings would compare equal above; this rules that out.
    EXPECT_FALSE(table.GetPoint(0)->m_x.IsEmpty());
}
