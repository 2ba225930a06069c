// Extents of block references: nested content through every level, references that close a
// cycle or nest too deep, and the cache following changes of the blocks.
#include <arxHeaders.h>
#include <cad/DatabaseBuilder.h>
#include <cad/DatabaseQueries.h>
#include <gtest/gtest.h>

namespace {

// Builds small block structures in a drawing, places a reference to one of them in model space and
// checks the extents that reference reports. The helpers create blocks, references and lines;
// extentsOf then does the placing and measuring, so tests fill blocks first and may change them
// between measurements. Each test gets a new fixture and database, which lets several tests reuse
// names such as "Inner".
class BlockExtents : public testing::Test
{
protected:
    AcDbBlockTableRecord* block(const std::string& name)
    {
        // A failed EXPECT does not leave the helper, so a refused name is reported but may still
        // yield a null record.
        AcDbObjectId id;
        AcDbBlockTableRecord* record = nullptr;
        EXPECT_EQ(cad::DatabaseBuilder(m_db).addBlock(name, id, &record), Acad::eOk);
        return record;
    }
    static std::unique_ptr<AcDbBlockReference> reference(const AcDbBlockTableRecord& target,
                                                         const AcGePoint3d& at, double scale = 1)
    {
        auto insert = std::make_unique<AcDbBlockReference>(at, target.objectId());
        insert->setScaleFactors(AcGeScale3d(scale, scale, scale));
        return insert;
    }
    static std::unique_ptr<AcDbLine> line(const AcGePoint3d& from, const AcGePoint3d& to)
    {
        return std::make_unique<AcDbLine>(from, to);
    }
    // The extents of a reference to target placed in model space at at.
    Acad::ErrorStatus extentsOf(const AcDbBlockTableRecord& target, const AcGePoint3d& at,
                                AcDbExtents& extents)
    {
        // Each call adds another reference, so repeated measurements pile up in model space. The
        // result is unaffected, because just the new reference is asked.
        const AcDbObjectId id = cad::DatabaseBuilder(m_db).appendEntity(reference(target, at));
        const auto* insert = AcDbBlockReference::cast(cad::object(m_db, id));
        return insert ? insert->getGeomExtents(extents) : Acad::eNullObjectId;
    }

    AcDbDatabase m_db;
};

TEST_F(BlockExtents, NestedContentIsPlacedThroughEveryLevel)
{
    AcDbBlockTableRecord* inner = block("Inner");
    inner->setOrigin(AcGePoint3d(1, 1, 0));
    inner->cadAppendEntity(line({1, 1, 0}, {3, 2, 0}));
    AcDbBlockTableRecord* outer = block("Outer");
    outer->cadAppendEntity(reference(*inner, {10, 0, 0}, 2));
    outer->cadAppendEntity(line({0, 0, 0}, {1, 1, 0}));
    AcDbExtents extents;
    // Relative to its origin (1,1), the inner line spans (0,0) to (2,1); doubled and moved to x =
    // 10 it spans (10,0) to (14,2). Joined with the outer line this gives (0,0) to (14,2), and the
    // placement at (100,200) shifts it to the values below.
    ASSERT_EQ(extentsOf(*outer, {100, 200, 0}, extents), Acad::eOk);
    EXPECT_EQ(extents.minPoint(), AcGePoint3d(100, 200, 0));
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(114, 202, 0));
}

TEST_F(BlockExtents, ChangesOfANestedBlockReachTheReferencesToIt)
{
    AcDbBlockTableRecord* inner = block("Inner");
    inner->cadAppendEntity(line({0, 0, 0}, {1, 1, 0}));
    AcDbBlockTableRecord* outer = block("Outer");
    outer->cadAppendEntity(reference(*inner, {0, 0, 0}));
    AcDbExtents extents;
    ASSERT_EQ(extentsOf(*outer, {0, 0, 0}, extents), Acad::eOk);
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(1, 1, 0));

    // The extents were already computed once, so a result still at (1,1) would mean a stale cache
    // in the outer block. Here x comes from the new line and y from the old one.
    inner->cadAppendEntity(line({0, 0, 0}, {5, 0, 0}));
    ASSERT_EQ(extentsOf(*outer, {0, 0, 0}, extents), Acad::eOk);
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(5, 1, 0));

    // Moving the origin to x = -1 shifts the content by +1, so the maximum x goes from 5 to 6
    // without a new entity.
    inner->setOrigin(AcGePoint3d(-1, 0, 0));
    ASSERT_EQ(extentsOf(*outer, {0, 0, 0}, extents), Acad::eOk);
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(6, 1, 0));
}

TEST_F(BlockExtents, CyclesHaveNoExtentsAndNeitherDoBlocksHoldingThem)
{
    AcDbBlockTableRecord* a = block("A");
    AcDbBlockTableRecord* b = block("B");
    AcDbBlockTableRecord* self = block("Self");
    AcDbBlockTableRecord* holder = block("Holder");
    a->cadAppendEntity(line({0, 0, 0}, {1, 1, 0}));
    a->cadAppendEntity(reference(*b, {0, 0, 0}));
    // Closes the cycle of A and B; B has no geometry of its own.
    b->cadAppendEntity(reference(*a, {1, 0, 0}));
    self->cadAppendEntity(line({0, 0, 0}, {1, 1, 0}));
    self->cadAppendEntity(reference(*self, {1, 0, 0}));
    // Holder is in no cycle, but it refers to one. Its own line must not produce partial extents.
    holder->cadAppendEntity(line({0, 0, 0}, {1, 1, 0}));
    holder->cadAppendEntity(reference(*b, {0, 0, 0}));
    for (const AcDbBlockTableRecord* target : {a, b, self, holder}) {
        SCOPED_TRACE(std::string(target->cadName()));
        AcDbExtents extents;
        EXPECT_EQ(extentsOf(*target, {0, 0, 0}, extents), Acad::eInvalidExtents);
        EXPECT_TRUE(extents.isEmpty());
    }
}

TEST_F(BlockExtents, NestingIsLimited)
{
    // A chain of blocks, each holding a line and a reference to the next.
    std::vector<AcDbBlockTableRecord*> chain;
    // The <= makes one block more than the limit, so the chain from index 0 is one level too deep
    // and the chain from index 1 just fits.
    for (int level = 0; level <= AcDbBlockTableRecord::kCadMaxNesting; ++level)
        chain.push_back(block("Level" + std::to_string(level)));
    for (std::size_t i = 0; i < chain.size(); ++i) {
        chain[i]->cadAppendEntity(line({0, 0, 0}, {1, 1, 0}));
        // The last block gets no reference, which ends the chain without a cycle.
        if (i + 1 < chain.size())
            chain[i]->cadAppendEntity(reference(*chain[i + 1], {0, 0, 0}));
    }
    AcDbExtents extents;
    EXPECT_EQ(extentsOf(*chain[1], {0, 0, 0}, extents), Acad::eOk);             // the limit's depth
    EXPECT_EQ(extentsOf(*chain[0], {0, 0, 0}, extents), Acad::eInvalidExtents); // one more
}

} // namespace
