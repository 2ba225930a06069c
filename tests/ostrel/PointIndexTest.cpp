// FindOrCreatePoint with its spatial index against a plain scan of the table in table order.
#include "points/PointIndex.h"

#include "points/PointCollection.h"
#include "points/PointEx.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// Exposes the table of the collection core, as the point list dialog sees it.
class TestCollection : public CPointCollection
{
public:
    // FindOrCreatePoint leaves the record it found or made here, so the tests read its answer from
    // this pointer. It is null once that record is deleted.
    CPointEx* Current() const { return m_pCurrentPoint; }
};

// The rule as a linear scan: the first location in table order within the tolerance.
class ReferenceTable
{
public:
    // Being within the tolerance does not carry over from one pair to the next: with records at 0
    // and 1.5 tolerances, a location at 0.8 is close to both, and the one earlier in the table
    // must win. A result equal to the old size means that the location was new.
    int FindOrCreate(const AcGePoint3d& location)
    {
        for (std::size_t i = 0; i < m_locations.size(); ++i) {
            if (m_locations[i].isEqualTo(location, AcGeContext::gTol))
                return static_cast<int>(i);
        }
        m_locations.push_back(location);
        return static_cast<int>(m_locations.size() - 1);
    }
    // Later locations move down by one, as the table's records do after DeletePoint.
    void Remove(int index) { m_locations.erase(m_locations.begin() + index); }
    int Size() const { return static_cast<int>(m_locations.size()); }

private:
    std::vector<AcGePoint3d> m_locations;
};

// Compares addresses, not contents, so a different record with equal values does not pass. A
// pointer that is not in the table gives -1.
int IndexOf(const TestCollection& table, const CPointEx* pPoint)
{
    for (int i = 0; i < table.GetPointCount(); ++i) {
        if (table.GetPoint(i) == pPoint)
            return i;
    }
    return -1;
}

// Locations crowd around a few centres with offsets of a fraction of the tolerance up to a few
// tolerances, so chains of records closer than twice the tolerance are common.
AcGePoint3d NearCoincident(std::mt19937_64& random, const std::vector<AcGePoint3d>& centres)
{
    const double tol = AcGeContext::gTol.equalPoint();
    std::uniform_int_distribution<std::size_t> pick(0, centres.size() - 1);
    std::uniform_real_distribution<double> offset(-3.0 * tol, 3.0 * tol);
    std::uniform_int_distribution<int> axes(0, 7);
    AcGePoint3d p = centres[pick(random)];
    // One bit per axis: 5 moves x and z and leaves y alone, 0 returns the centre itself.
    const int mask = axes(random);
    if (mask & 1)
        p.x += offset(random);
    if (mask & 2)
        p.y += offset(random);
    if (mask & 4)
        p.z += offset(random);
    return p;
}

// Applies the same random steps to the real table and to the plain scan and compares them after
// each lookup. The fixed seed makes a failing step repeatable.
void RunRandomTable(std::uint64_t seed, const std::vector<AcGePoint3d>& centres)
{
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> action(0, 9);
    TestCollection table;
    ReferenceTable reference;
    std::vector<AcGePoint3d> looked;
    for (int step = 0; step < 3000; ++step) {
        // Of ten equally likely values, 0 removes a record, 1 repeats any earlier location, 2
        // repeats the latest, and the other seven look up a fresh one. With nothing to remove or
        // repeat, the step becomes a fresh lookup.
        const int what = action(random);
        if (what == 0 && reference.Size() > 0) {
            // Remove from anywhere, the middle included.
            const int index = std::uniform_int_distribution<int>(0, reference.Size() - 1)(random);
            // The record removed may be the one last found, so the next lookup must not answer
            // with it.
            table.DeletePoint(index);
            reference.Remove(index);
            continue;
        }
        AcGePoint3d location = NearCoincident(random, centres);
        if (what == 1 && !looked.empty())
            location =
                looked[std::uniform_int_distribution<std::size_t>(0, looked.size() - 1)(random)];
        // The same location again, as a point's texts follow it: the last answer is reused.
        if (what == 2 && !looked.empty())
            location = looked.back();
        // Entries stay here after their record is deleted, so a repeated location may have to be
        // created again.
        looked.push_back(location);
        table.FindOrCreatePoint(location);
        const int expected = reference.FindOrCreate(location);
        // An equal size shows that both sides agreed on creating or finding; the index below shows
        // that it was the right record.
        ASSERT_EQ(table.GetPointCount(), reference.Size()) << "step " << step;
        ASSERT_EQ(IndexOf(table, table.Current()), expected) << "step " << step;
    }
}

} // namespace

TEST(FindOrCreatePoint, MatchesLinearScanOnRandomTables)
{
    // Three centres lie within a few 1e-10 of the origin, so their clouds overlap. The first two
    // differ in z alone. Near 5678901 neighbouring doubles are about 9.3e-10 apart, so with a
    // tolerance of 1e-10 a y offset of at most 3e-10 is lost in rounding and locations repeat
    // exactly.
    const std::vector<AcGePoint3d> survey = {{100.5, 200.25, 0.0},
                                             {100.5, 200.25, 5.0},
                                             {0.0, 0.0, 0.0},
                                             {-0.0, 1e-10, 0.0},
                                             {3456789.123, 5678901.456, 312.5},
                                             {-17.25, 4.0, -1.0},
                                             {1e-10, -1e-10, 2e-10}};
    for (std::uint64_t seed = 1; seed <= 6; ++seed)
        RunRandomTable(seed, survey);
}

// Room made ahead, with records removed before and between, keeps every answer of the scan.
TEST(FindOrCreatePoint, RoomMadeAheadKeepsTheAnswers)
{
    const std::vector<AcGePoint3d> centres = {{100.5, 200.25, 0.0}, {0.0, 0.0, 0.0}};
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> action(0, 9);
    // Owns the records that the index points to. Growing the vector moves only the owning
    // pointers, so the addresses given to the index stay valid.
    std::vector<std::unique_ptr<CPointEx>> records;
    CPointIndex index;
    ReferenceTable reference;
    for (int step = 0; step < 3000; ++step) {
        const int what = action(random);
        if (what == 0 && !records.empty()) {
            const int i = std::uniform_int_distribution<int>(0, reference.Size() - 1)(random);
            // Must come before the erase, which destroys the record that the index still refers
            // to.
            index.Remove(records[std::size_t(i)].get());
            records.erase(records.begin() + i);
            reference.Remove(i);
            continue;
        }
        // Does not end the step: the lookup below runs straight after room was made. A size of 0
        // can occur too.
        if (what == 1)
            index.Reserve(std::uniform_int_distribution<std::size_t>(0, 5000)(random));
        const AcGePoint3d location = NearCoincident(random, centres);
        // The reference adds a new location at once, and records catches up in the branch below.
        // Both have equal length again at the end of the step, which the removal above relies on
        // when it draws an index.
        const int expected = reference.FindOrCreate(location);
        CPointEx* pFound = index.Find(location);
        if (expected == static_cast<int>(records.size())) {
            ASSERT_EQ(pFound, nullptr) << "step " << step;
            records.push_back(std::make_unique<CPointEx>());
            // Set before Add, which gets nothing but the record and so has to take the location
            // from it.
            records.back()->m_position = location;
            index.Add(records.back().get());
        } else {
            ASSERT_EQ(pFound, records[std::size_t(expected)].get()) << "step " << step;
        }
    }
}

TEST(FindOrCreatePoint, MatchesLinearScanOnCellBorders)
{
    // Centres on multiples of the index's cell width (64 tolerances) and half way, where
    // neighbours within the tolerance fall into different cells.
    const double tol = AcGeContext::gTol.equalPoint();
    std::vector<AcGePoint3d> borders;
    // For k = 1 the centre is (64, 32, -64) tolerances: x and z lie on a border, y half way
    // between two. Offsets of up to 3 tolerances then fall on both sides of the border.
    for (int k = -3; k <= 3; ++k)
        borders.push_back({k * 64.0 * tol, k * 32.0 * tol, -k * 64.0 * tol});
    for (std::uint64_t seed = 11; seed <= 14; ++seed)
        RunRandomTable(seed, borders);
}

TEST(FindOrCreatePoint, KeepsTheRuleForExtremeCoordinates)
{
    const double huge = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Repeated NaN and infinite values test comparisons in which the difference is NaN; the scan
    // decides what a repeat has to give. 1e-320 and 0 are within the tolerance of each other. 4e18
    // * 64e-10 is 2.56e10, where doubles are about 3.8e-6 apart, so adding 1e-10 changes nothing
    // and the last two locations are equal.
    const std::vector<AcGePoint3d> locations = {
        {1e300, -1e300, 0.0}, {huge, huge, huge},        {-huge, 0.0, 0.0},
        {1e300, -1e300, 0.0}, {nan, 0.0, 0.0},           {nan, 0.0, 0.0},
        {inf, 0.0, 0.0},      {inf, 0.0, 0.0},           {1e-320, 0.0, 0.0},
        {0.0, 0.0, 0.0},      {4e18 * 64e-10, 1.0, 1.0}, {4e18 * 64e-10 + 1e-10, 1.0, 1.0}};
    TestCollection table;
    ReferenceTable reference;
    for (const AcGePoint3d& location : locations) {
        table.FindOrCreatePoint(location);
        EXPECT_EQ(IndexOf(table, table.Current()), reference.FindOrCreate(location));
    }
    EXPECT_EQ(table.GetPointCount(), reference.Size());
}

TEST(FindOrCreatePoint, FollowsAChangedGlobalTolerance)
{
    // The tolerance is global to the process, so it is put back at the end. The checks between are
    // EXPECT, which do not leave the test early.
    const AcGeTol saved = AcGeContext::gTol;
    TestCollection table;
    table.FindOrCreatePoint({10.0, 10.0, 0.0});
    table.FindOrCreatePoint({10.5, 10.0, 0.0});
    AcGeContext::gTol.setEqualPoint(1.0);
    // The location just looked up again: a wider tolerance now reaches the earlier record.
    table.FindOrCreatePoint({10.5, 10.0, 0.0});
    // Both records are now in reach, at distances 0.5 and 0, and the earlier one wins. Reusing the
    // last answer would have given 1.
    EXPECT_EQ(IndexOf(table, table.Current()), 0);
    table.FindOrCreatePoint({10.4, 10.0, 0.0});
    // Table order decides, not distance: 10.4 is nearer to the record at 10.5, yet the one at 10.0
    // comes first.
    EXPECT_EQ(IndexOf(table, table.Current()), 0);
    AcGeContext::gTol.setEqualPoint(0.0);
    table.FindOrCreatePoint({10.5, 10.0, 0.0});
    // With tolerance 0 only the exact location matches, which is the second record.
    EXPECT_EQ(IndexOf(table, table.Current()), 1);
    // A negative tolerance accepts no location, not even the same one twice.
    AcGeContext::gTol.setEqualPoint(-1.0);
    table.FindOrCreatePoint({20.0, 10.0, 0.0});
    table.FindOrCreatePoint({20.0, 10.0, 0.0});
    // Two records from the start and one for each of the two equal lookups.
    EXPECT_EQ(table.GetPointCount(), 4);
    AcGeContext::gTol = saved;
}

TEST(FindOrCreatePoint, RemovedRecordIsMadeAgainAtTheEnd)
{
    TestCollection table;
    for (double x : {1.0, 2.0, 3.0})
        table.FindOrCreatePoint({x, 0.0, 0.0});
    // Marks the record at x = 3, so that it can be recognised after the deletion moves it from
    // index 2 to 1.
    table.Current()->m_number = "3";
    table.DeletePoint(1);
    table.FindOrCreatePoint({2.0, 0.0, 0.0});
    ASSERT_EQ(table.GetPointCount(), 3);
    EXPECT_EQ(IndexOf(table, table.Current()), 2);
    // An empty number shows a fresh record and not the marked one.
    EXPECT_TRUE(table.Current()->m_number.IsEmpty());
    EXPECT_EQ(table.GetPoint(1)->m_number, CString("3"));
}

TEST(FindOrCreatePoint, DeletingTheCurrentRecordClearsIt)
{
    TestCollection table;
    for (double x : {1.0, 2.0, 3.0})
        table.FindOrCreatePoint({x, 0.0, 0.0});
    table.DeletePoint(0);
    EXPECT_NE(table.Current(), nullptr) << "another record was deleted";
    // The current record, made for x = 3, moved from index 2 to 1 with the deletion above.
    table.DeletePoint(1);
    EXPECT_EQ(table.Current(), nullptr);
    // Makes a record current again, so that DeleteAllPoints has a pointer to clear.
    table.FindOrCreatePoint({1.0, 0.0, 0.0});
    table.DeleteAllPoints();
    EXPECT_EQ(table.Current(), nullptr);
}
