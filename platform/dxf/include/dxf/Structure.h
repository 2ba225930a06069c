// The structure layer: sections, header variables, tables, blocks and entities as records,
// handed to a sink in file order. Knows no entity types.
#pragma once

#include "dxf/Record.h"
#include "dxf/Tokenizer.h"
#include "dxf/Warnings.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace dxf {

class StructureSink
{
public:
    virtual ~StructureSink() = default;
    virtual void sectionBegin(std::string_view /*name*/) {}
    // type() is the variable name ("$ACADVER"), the groups its values.
    virtual void headerVariable(const Record& /*variable*/) {}
    virtual void tableRecord(std::string_view /*table*/, const Record& /*record*/) {}
    virtual void blockBegin(const Record& /*block*/) {}
    virtual void blockEntity(const Record& /*entity*/) {}
    virtual void blockEnd() {}
    virtual void entity(const Record& /*entity*/) {}
    // Whether the groups of an entity of that type are needed; if not, its record holds only
    // its layer (group 8), so that a large entity the sink does not build costs no memory.
    virtual bool keepsGroupsOf(std::string_view /*type*/) { return true; }
    // keepsGroupsOf as a function that threads may call at once; without one (null), the
    // ENTITIES section is read on one thread.
    using GroupsFilter = bool (*)(std::string_view type);
    virtual GroupsFilter concurrentGroupsFilter() const { return nullptr; }
};

// How the ENTITIES section of an ASCII drawing is read: by one thread, or cut into chunks of
// about chunkBytes whose records that many threads read ahead. The outcome is the same.
struct ReadThreads
{
    unsigned threads = 1;
    std::size_t chunkBytes = std::size_t(1) << 19;
};

// Reads the whole input. Throws ReadFailure where the structure is broken; oddities that leave
// the content unambiguous are counted in the warnings.
void readStructure(Tokenizer& tokenizer, StructureSink& sink, Warnings& warnings);

// Chooses the tokenizer and reads the input; the error, if any, names the drawing by path.
// Nothing is thrown.
std::optional<DxfError> readStructure(std::string_view path, InputBuffer& input,
                                      StructureSink& sink, Warnings& warnings,
                                      const ReadThreads& threads = {});

} // namespace dxf
