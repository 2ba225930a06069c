// The structure layer's reader of one tokenizer's pairs. Private to the reader.
#pragma once

#include "Tokenizers.h"
#include "dxf/Structure.h"

#include <cstdint>
#include <string>

namespace dxf::detail {

class ParallelEntities;

class StructureReader
{
public:
    // parallel, if given, reads the ENTITIES sections.
    StructureReader(Tokenizer& tokenizer, StructureSink& sink, Warnings& warnings,
                    ParallelEntities* parallel = nullptr)
        : m_tokenizer(tokenizer), m_ascii(dynamic_cast<AsciiTokenizer*>(&tokenizer)), m_sink(sink),
          m_warnings(warnings), m_record(&warnings), m_selected(&warnings), m_parallel(parallel)
    {
    }

    void run();
    // What nextEntity() read the next record of the ENTITIES section into.
    enum class EntityRead : std::uint8_t
    {
        End,      // none: the section ended, after its ENDSEC or before the "0 SECTION" or
                  // "0 EOF" that ends it instead
        Whole,    // record()
        Selected, // selected(): its type is one the sink named firstGroupsOf() for
    };
    EntityRead nextEntity();
    const Record& record() const { return m_record; }
    const SelectedRecord& selected() const { return m_selected; }

private:
    bool next(Group& group) { return m_tokenizer.next(group); }
    // The next pair inside a section; the end of the input there means the file was cut.
    void nextIn(Group& group, std::string_view section);
    // The "0 NAME" pair that starts the next record of a section; "ENDSEC" (the pair left
    // unread) when a section starts or the file ends there instead.
    std::string_view recordStart(Group& group, std::string_view section);
    // The marker at is read again as the end of what it closes, which lacked its own end.
    void unclosed(const Group& at);
    // Reads the groups of the record that "0 type" at group began, up to the next group 0.
    // keepAll false: only the layer (group 8) is kept, for an entity type the sink only counts.
    void readRecord(const Group& start, std::string_view type, std::string_view section,
                    bool keepAll = true);
    // The groups of the entity that "0 type" at start began into m_selected.
    void readSelected(const Group& start, std::string_view type, const CodeSelection& selection);
    // readRecord()'s groups up to the next group 0; text values go to addText(code, value,
    // position), binary ones to addValue(group).
    template <typename AddText, typename AddValue>
    void readGroups(std::string_view section, bool keepAll, AddText addText, AddValue addValue);
    [[noreturn]] void failAt(const Group& group, const std::string& cause) const
    {
        throw ReadFailure(m_tokenizer.positionKind(), group.position, cause);
    }

    void readSection(const Group& at);
    // Reads the section that at began, named by the group name.
    void openSection(const Group& at, const Group& name);
    // After "0 ENDSEC" in HEADER: whether a header variable follows (a stray ENDSEC).
    bool headerGoesOn();
    void readHeader();
    void readTables();
    void readTable(const Group& at);
    void readBlocks();
    void readEntities();
    void skipSection(std::string_view name);

    Tokenizer& m_tokenizer;
    AsciiTokenizer* m_ascii; // the tokenizer, when it reads plain pairs in bulk
    StructureSink& m_sink;
    Warnings& m_warnings;
    Record m_record;
    SelectedRecord m_selected;
    ParallelEntities* m_parallel;
    std::string m_section;
    bool m_sawSection = false;
    bool m_sawHeader = false;
    bool m_sawEntities = false;
    std::uint64_t m_unclosedAt = ~std::uint64_t(0);
};

} // namespace dxf::detail
