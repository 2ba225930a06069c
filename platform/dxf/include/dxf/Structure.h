// The structure layer: sections, header variables, tables, blocks and entities as records,
// handed to a sink in file order. Knows no entity types.
#pragma once

#include "dxf/Record.h"
#include "dxf/Tokenizer.h"
#include "dxf/Warnings.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace dxf {

// A stretch of the ENTITIES section that a reading thread builds ahead of its turn, for a sink
// that can: the thread gives it each record in file order, and the calling thread later hands
// what it made of them to the sink, in file order too.
class EntityStretch
{
public:
    virtual ~EntityStretch() = default;
    // On the reading thread, as StructureSink::keepsGroupsOf.
    virtual bool keepsGroupsOf(std::string_view type) = 0;
    // On the reading thread: takes the next record, or leaves it (false), and then the record
    // goes to the sink's entity() in its turn and the warnings take added are dropped. Warnings
    // go where the record's own go; a ReadFailure ends the stretch.
    virtual bool take(const Record& record, Warnings& warnings) = 0;
    // On the reading thread, as StructureSink::firstGroupsOf: a record of such a type may come
    // to takeSelected() instead, right after asking. One it leaves goes to the sink's
    // selectedEntity() in its turn; otherwise as take().
    virtual const CodeSelection* firstGroupsOf(std::string_view type) = 0;
    virtual bool takeSelected(const SelectedRecord& record, Warnings& warnings) = 0;
    // How many turns handNext has: one for each record taken or left, and one for the record
    // that failed if its turn still changes the drawing.
    virtual std::size_t turns() const = 0;
    // On the calling thread, in file order: hands the outcome of the next record to the sink;
    // false when the record was left. Its lines count from lines + 1.
    virtual bool handNext(std::uint64_t lines) = 0;
    // Ready for another stretch.
    virtual void clear() = 0;
};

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
    // The codes of which the sink reads only the first group in an entity of that type, or
    // null when it reads more. A reader whose values stay in memory may then hand the entity
    // to selectedEntity() instead of entity(), right after asking.
    virtual const CodeSelection* firstGroupsOf(std::string_view /*type*/) { return nullptr; }
    virtual void selectedEntity(const SelectedRecord& /*entity*/) {}
    // Whether the ENTITIES section may be read on several threads, each with a stretch of its
    // own that entityStretch() makes on the calling thread while the section is read.
    virtual bool buildsEntitiesAhead() const { return false; }
    virtual std::unique_ptr<EntityStretch> entityStretch() { return nullptr; }
};

// How the ENTITIES section of an ASCII drawing is read: by one thread, or cut into chunks of
// about chunkBytes whose records that many threads read and build ahead. The outcome is the
// same.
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
