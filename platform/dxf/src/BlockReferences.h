// References to blocks, kept while the drawing is read: an INSERT may come before the BLOCK it
// names (a block that holds blocks defined after it), and references inside blocks must neither
// form a cycle nor nest past the limit of the cad library.
#pragma once

#include "dxf/Error.h"

#include <cstdint>
#include <dbents.h>
#include <string>
#include <vector>

namespace dxf::detail {

class BlockReferences
{
public:
    // Points insert at the block of that name if it is already there, and notes it until
    // placed() says where it went.
    void refer(AcDbDatabase& database, AcDbBlockReference& insert, std::string block,
               PositionKind kind, std::uint64_t position);
    // The entity just built went into the block owner (the null id: model or paper space).
    void placed(const AcDbEntity& entity, AcDbObjectId owner);
    // The entity just built was dropped (a duplicate block's content).
    void dropped() { m_pending = {}; }

    // Points the references noted at the blocks defined after them; throws ReadFailure at the
    // first reference inside a block that closes a cycle or nests deeper than the limit.
    void finish(AcDbDatabase& database);

private:
    struct Reference
    {
        AcDbBlockReference* insert = nullptr;
        AcDbObjectId owner;
        std::string block;
        PositionKind kind = PositionKind::None;
        std::uint64_t position = 0;
    };
    void checkNesting(const AcDbDatabase& database) const;
    [[noreturn]] void fail(const AcDbDatabase& database, const Reference& reference,
                           const std::string& cause) const;

    std::vector<Reference> m_references;
    Reference m_pending;
};

} // namespace dxf::detail
