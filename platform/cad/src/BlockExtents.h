// The content extents of blocks, worked out once per block through any nesting and kept until a
// block of the database changes.
#pragma once

#include "dbsymtb.h"

namespace cad::detail {

class BlockExtents
{
public:
    // Brings the cached extents of block, and of every block it refers to, up to date. Walks
    // the references with a stack of its own, so that deep nesting costs no call depth.
    static void refresh(const AcDbBlockTableRecord& block);
    // Called when the content of a block of db changes: every block's cache is stale.
    static void blockChanged(AcDbDatabase* db);

private:
    static bool fresh(const AcDbBlockTableRecord& block);
    static void finish(const AcDbBlockTableRecord& block);
};

} // namespace cad::detail
