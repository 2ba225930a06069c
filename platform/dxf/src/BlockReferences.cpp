// Resolving block references after the drawing is read, and the check of their nesting.
#include "BlockReferences.h"

#include <algorithm>
#include <cad/DatabaseQueries.h>
#include <dbdatabase.h>
#include <dbsymtb.h>
#include <unordered_map>

namespace dxf::detail {

// Ties each block reference to its block in steps. refer() tries the lookup at once and keeps the
// reference in a single pending slot; placed(), called for the same entity, moves it to
// m_references if it lies inside a block or has no block yet. finish() looks the unresolved names
// up again, then walks the graph of blocks for cycles and excess depth. The list holds raw insert
// pointers, so the entities must stay alive at the same address until finish() is done.
void BlockReferences::refer(AcDbDatabase& database, AcDbBlockReference& insert, std::string block,
                            PositionKind kind, std::uint64_t position)
{
    const AcDbObjectId id = cad::blockId(database, block);
    if (!id.isNull())
        insert.setBlockTableRecord(id);
    m_pending = {&insert, AcDbObjectId::kNull, std::move(block), kind, position};
}

void BlockReferences::placed(const AcDbEntity& entity, AcDbObjectId owner)
{
    // Called for entities of all types; one that is not the pending reference, such as a line,
    // leaves the slot and the list alone.
    if (m_pending.insert != &entity)
        return;
    m_pending.owner = owner;
    // Model-space references that found their block need nothing more.
    if (!owner.isNull() || m_pending.insert->blockTableRecord().isNull())
        m_references.push_back(std::move(m_pending));
    m_pending = {};
}

void BlockReferences::finish(AcDbDatabase& database)
{
    for (const Reference& reference : m_references) {
        if (!reference.insert->blockTableRecord().isNull())
            continue;
        // A name still without a block leaves the reference null; that raises no failure, and
        // checkNesting() skips it.
        const AcDbObjectId id = cad::blockId(database, reference.block);
        if (!id.isNull())
            reference.insert->setBlockTableRecord(id);
    }
    // Comes after the loop because the walk needs the target ids that the loop fills in.
    checkNesting(database);
}

static std::string blockName(const AcDbDatabase& database, AcDbObjectId id)
{
    const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id));
    return record ? std::string(record->cadName()) : std::string();
}

void BlockReferences::fail(const AcDbDatabase& database, const Reference& reference,
                           const std::string& cause) const
{
    throw ReadFailure(reference.kind, reference.position,
                      "block " + quoted(blockName(database, reference.owner)) + " refers to " +
                          quoted(reference.block) + ", " + cause);
}

// A depth-first walk over the blocks with a stack of its own: a reference to a block that is
// still on the stack closes a cycle; a block's depth is one more than the deepest it refers to.
void BlockReferences::checkNesting(const AcDbDatabase& database) const
{
    struct Node
    {
        // The references this block holds. A block that holds none gets no node, and the walk
        // takes that as the sign of a leaf.
        std::vector<const Reference*> out;
        enum : std::uint8_t
        {
            New,
            Open,
            Done
        } state = New;
        // Counts the block itself: if A refers to B and B to a leaf, B ends at 2 and A at 3.
        int depth = 1;
    };
    std::unordered_map<Adesk::UInt32, Node> nodes;
    for (const Reference& reference : m_references) {
        if (!reference.owner.isNull() && !reference.insert->blockTableRecord().isNull())
            nodes[reference.owner.index()].out.push_back(&reference);
    }
    struct Frame
    {
        // Stays valid during the walk: the map's elements keep their addresses, and the walk only
        // finds nodes.
        Node* node;
        std::size_t next;
    };
    std::vector<Frame> stack;
    for (const Reference& root : m_references) {
        const auto found = nodes.find(root.owner.index());
        if (root.owner.isNull() || found == nodes.end() || found->second.state != Node::New)
            continue;
        found->second.state = Node::Open;
        stack.push_back({&found->second, 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.node->out.size()) {
                // All its references are followed, so its depth is final and other blocks may
                // build on it without a second visit.
                top.node->state = Node::Done;
                stack.pop_back();
                continue;
            }
            const Reference& reference = *top.node->out[top.next++];
            const auto target = nodes.find(reference.insert->blockTableRecord().index());
            if (target == nodes.end()) {
                top.node->depth = std::max(top.node->depth, 2); // its block holds no references
                continue;
            }
            Node& inner = target->second;
            if (inner.state == Node::Open) {
                fail(database, reference,
                     reference.owner == reference.insert->blockTableRecord()
                         ? "which is itself (a reference cycle)"
                         : "which contains it (a reference cycle)");
            }
            if (inner.state == Node::New) {
                --top.next; // seen again once the inner block is done
                inner.state = Node::Open;
                // The push may move the stack's storage and leave top dangling, so top is not
                // touched again before the next round.
                stack.push_back({&inner, 0});
                continue;
            }
            top.node->depth = std::max(top.node->depth, inner.depth + 1);
            // Tested after each reference, so the message names the one that first goes past the
            // limit.
            if (top.node->depth > AcDbBlockTableRecord::kCadMaxNesting) {
                fail(database, reference,
                     "blocks nested deeper than " +
                         std::to_string(AcDbBlockTableRecord::kCadMaxNesting) + " levels");
            }
        }
    }
}

} // namespace dxf::detail
