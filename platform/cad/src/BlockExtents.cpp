// Block content extents: a depth-first walk over the block references, each block finished once
// all the blocks it refers to are, so the work is linear in the blocks' content.
#include "BlockExtents.h"

#include "ObjectAccess.h"
#include "cad/DatabaseQueries.h"
#include "dbents.h"

#include <algorithm>
#include <vector>

namespace cad::detail {

namespace {

const AcDbBlockTableRecord* referencedBlock(const AcDbEntity& entity)
{
    const auto* reference = AcDbBlockReference::cast(&entity);
    if (!reference)
        return nullptr;
    const AcDbObjectId id = reference->blockTableRecord();
    const AcDbDatabase* db = id.database();
    return db ? AcDbBlockTableRecord::cast(cad::objectAt(*db, id.index())) : nullptr;
}

std::uint64_t changesOf(const AcDbBlockTableRecord& block)
{
    // A block outside any database cannot be referred to; it is worked out on every call.
    return block.database() ? ObjectAccess::blockChanges(*block.database()) : 0;
}

} // namespace

bool BlockExtents::fresh(const AcDbBlockTableRecord& block)
{
    return block.m_extents.stamp != 0 && block.m_extents.stamp == changesOf(block);
}

void BlockExtents::blockChanged(AcDbDatabase* db)
{
    if (db)
        ++ObjectAccess::blockChanges(*db);
}

void BlockExtents::refresh(const AcDbBlockTableRecord& root)
{
    if (fresh(root))
        return;
    struct Frame
    {
        const AcDbBlockTableRecord* block;
        std::size_t next;
    };
    std::vector<Frame> stack;
    const auto enter = [&stack](const AcDbBlockTableRecord& block) {
        block.m_extents.busy = true;
        block.m_extents.bad = false;
        stack.push_back({&block, 0});
    };
    enter(root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.block->m_entities.size()) {
            finish(*top.block);
            stack.pop_back();
            continue;
        }
        const AcDbBlockTableRecord* inner = referencedBlock(*top.block->m_entities[top.next++]);
        if (!inner || fresh(*inner))
            continue;
        if (inner->m_extents.busy) {
            top.block->m_extents.bad = true; // a reference back into the walk: a cycle
            continue;
        }
        enter(*inner);
    }
}

void BlockExtents::finish(const AcDbBlockTableRecord& block)
{
    AcDbBlockTableRecord::ExtentsCache& cache = block.m_extents;
    AcDbExtents box;
    int depth = 1;
    for (const auto& entity : block.m_entities) {
        AcDbExtents part;
        if (const AcDbBlockTableRecord* inner = referencedBlock(*entity)) {
            // A block that contains a bad one (or is still being walked: a cycle) is bad too.
            const AcDbBlockTableRecord::ExtentsCache& nested = inner->m_extents;
            cache.bad = cache.bad || nested.bad || nested.busy;
            depth = std::max(depth, nested.depth + 1);
            if (cache.bad)
                continue;
        }
        if (entity->getGeomExtents(part) == Acad::eOk)
            box.addExt(part);
    }
    cache.bad = cache.bad || depth > AcDbBlockTableRecord::kCadMaxNesting;
    cache.box = cache.bad ? AcDbExtents() : box;
    cache.depth = depth;
    cache.busy = false;
    cache.stamp = changesOf(block);
}

} // namespace cad::detail

Acad::ErrorStatus AcDbBlockTableRecord::cadContentExtents(AcDbExtents& extents) const
{
    cad::detail::BlockExtents::refresh(*this);
    extents = m_extents.box;
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}
