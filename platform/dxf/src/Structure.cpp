// Groups the tokenizer's pairs into sections, header variables, table records, blocks and
// entities, and checks that sections, tables and blocks are closed.
#include "AsciiText.h"
#include "ParallelEntities.h"
#include "StructureReader.h"
#include "Tokenizers.h"

#include <memory>
#include <new>
#include <string>

namespace dxf::detail {

// Reads the file top down: run() walks the sections, openSection() picks a reader for each, and
// that reader gathers groups into a reused record and passes it to the sink. Records have no end
// marker, so each reader stops at the next group 0 and unreads it for whoever reads next. The same
// step back lets a marker that closes several structures at once be seen by each enclosing loop.
// Damage that can be bridged adds a warning; the rest throws ReadFailure, which readStructure() by
// path turns into a DxfError.
void StructureReader::nextIn(Group& group, std::string_view section)
{
    if (!next(group)) {
        throw ReadFailure(m_tokenizer.positionKind(), m_tokenizer.endPosition(),
                          "the file ends inside the " + std::string(section) +
                              " section (truncated?)");
    }
}

// Reads the group 0 that starts a record and returns its trimmed name. The name may be a view into
// the group's text, so copy it if it is needed after reading on. A SECTION or EOF is put back for
// run() and reported as ENDSEC, so callers have one ending to handle.
std::string_view StructureReader::recordStart(Group& group, std::string_view section)
{
    nextIn(group, section);
    if (group.code != 0) {
        failAt(group, "group " + std::to_string(group.code) +
                          " where a \"0\" group was expected in the " + std::string(section) +
                          " section");
    }
    const std::string_view name = trimBlanks(group.text);
    if (name == "SECTION" || name == "EOF") {
        // No record starts with these: the section has ended without its ENDSEC.
        unclosed(group);
        return "ENDSEC";
    }
    return name;
}

void StructureReader::unclosed(const Group& at)
{
    // The step back comes before the check because each level needs it. With "0 EOF" inside a
    // table, recordStart(), readTable() and then recordStart() for readTables() all come here for
    // the same group: it is put back three times and warned about once.
    m_tokenizer.unread();
    // A marker that closes a table and then its section is counted once.
    if (at.position == m_unclosedAt)
        return;
    m_unclosedAt = at.position;
    m_warnings.add(Warning::UnclosedStructure, m_tokenizer.positionKind(), at.position);
}

// Collects the groups after start up to the next group 0, which stays unread. Without keepAll the
// record holds nothing but its group 8, the layer. Both branches keep the same groups and differ
// in how the record takes text values.
void StructureReader::readRecord(const Group& start, std::string_view type,
                                 std::string_view section, bool keepAll)
{
    m_record.reset(type, start.position, m_tokenizer.positionKind());
    const auto addValue = [this](const Group& group) { m_record.add(group); };
    if (m_ascii && m_ascii->valuesStayInPlace()) {
        readGroups(
            section, keepAll,
            [this](int code, std::string_view value, std::uint64_t at) {
                m_record.addInPlace(code, value, at);
            },
            addValue);
        return;
    }
    readGroups(
        section, keepAll,
        [this](int code, std::string_view value, std::uint64_t at) {
            m_record.addText(code, value, at);
        },
        addValue);
}

void StructureReader::readSelected(const Group& start, std::string_view type,
                                   const CodeSelection& selection)
{
    m_selected.reset(type, start.position, selection);
    // Every group is offered, hence the true for keepAll below; the selection given to reset()
    // decides what m_selected keeps.
    const auto add = [this](int code, std::string_view value, std::uint64_t at) {
        m_selected.add(code, value, at);
    };
    // Only ASCII pairs come here, and their values are all text.
    readGroups("ENTITIES", true, add,
               [&add](const Group& group) { add(group.code, group.text, group.position); });
}

template <typename AddText, typename AddValue>
void StructureReader::readGroups(std::string_view section, bool keepAll, AddText addText,
                                 AddValue addValue)
{
    // The layer is kept even for a record whose other groups nobody wants, since entities are
    // counted by type and layer. Of groups 5, 8 and 62, only 8 passes when keepAll is false.
    const auto kept = [&](int code, std::string_view value, std::uint64_t position) {
        if (keepAll || code == 8)
            addText(code, value, position);
    };
    for (;;) {
        // True means the record has ended. Otherwise the loop takes a single pair the slow way and
        // then tries the fast way again.
        if (m_ascii && m_ascii->readPlainPairs(kept))
            return;
        // A pair that is not plain or not inside the window, or a binary one: one at a time.
        if (!m_tokenizer.advance()) {
            throw ReadFailure(m_tokenizer.positionKind(), m_tokenizer.endPosition(),
                              "the file ends inside the " + std::string(section) +
                                  " section (truncated?)");
        }
        const Group& group = m_tokenizer.current();
        // This group starts the next record, so it goes back for recordStart() or run() to find.
        if (group.code == 0) {
            m_tokenizer.unread();
            return;
        }
        // Text goes through the same filter as the plain pairs; a value of another kind has to be
        // added as a whole group, under the same condition.
        if (group.kind == ValueKind::Text)
            kept(group.code, group.text, group.position);
        else if (keepAll || group.code == 8)
            addValue(group);
    }
}

void StructureReader::run()
{
    Group group;
    if (!next(group))
        throw ReadFailure(PositionKind::None, 0, "the file is empty");
    // EOF is accepted as a first marker too, so a file holding just "0 EOF" reads as a drawing
    // without sections.
    if (group.code != 0 ||
        (trimBlanks(group.text) != "SECTION" && trimBlanks(group.text) != "EOF")) {
        failAt(group, "not a DXF file: it does not begin with \"0 SECTION\"" +
                          std::string(mixedLineEnds(group.text)));
    }
    m_tokenizer.unread();
    bool sectionEnded = false; // the last pair closed a section
    for (;;) {
        // True for the one pair that directly follows a section, whether that section was closed
        // by its ENDSEC or by the next marker. Any pair in between resets it, which keeps a later
        // group 2 from opening a section.
        const bool afterSection = sectionEnded;
        sectionEnded = false;
        if (!next(group)) {
            // ezdxf-recover01 ends after its last ENDSEC; nothing is missing but the marker.
            m_warnings.add(Warning::MissingEof, m_tokenizer.positionKind(),
                           m_tokenizer.endPosition());
            return;
        }
        const std::string_view name = trimBlanks(group.text);
        if (group.code == 0 && name == "SECTION") {
            readSection(group);
            sectionEnded = true;
        } else if (group.code == 0 && name == "EOF") {
            if (m_tokenizer.hasMoreData())
                m_warnings.add(Warning::JunkAfterEof, m_tokenizer.positionKind(), group.position);
            // A stray ENDSEC gets past the next test on purpose and ends up in the last branch,
            // dropped with a warning.
            return;
        } else if (group.code == 0 && name != "ENDSEC") {
            failAt(group, quoted(name) + " outside any section (a \"0 SECTION\" is missing)");
        } else if (group.code == 2 && afterSection && !name.empty()) {
            // gdal-text-malformed: "2 ENTITIES" right after an ENDSEC, its "0 SECTION" missing.
            // Further on, a group 2 is a stray header variable's value ("9 $UCSNAME 2 WORLD").
            m_warnings.add(Warning::SectionWithoutStart, m_tokenizer.positionKind(),
                           group.position);
            // The group serves as both the section's start and its name, as there is no "0
            // SECTION" to point at.
            openSection(group, group);
            sectionEnded = true;
        } else {
            // ezdxf-recover01 has header variables between its sections; they are dropped.
            m_warnings.add(Warning::GroupsOutsideSection, m_tokenizer.positionKind(),
                           group.position);
        }
    }
}

void StructureReader::readSection(const Group& at)
{
    Group group;
    // The failure is placed at the "0 SECTION" pair, since the group after it may not exist.
    if (!next(group) || group.code != 2)
        failAt(at, "\"0 SECTION\" is not followed by a section name (group 2)");
    openSection(at, group);
}

void StructureReader::openSection(const Group& at, const Group& name)
{
    // Copied, because the section readers go on to read further pairs while the name is still in
    // use.
    m_section.assign(trimBlanks(name.text));
    // Checked for the first section alone, so a HEADER that comes later does not take the warning
    // back.
    if (!m_sawSection && m_section != "HEADER")
        m_warnings.add(Warning::NoHeader, m_tokenizer.positionKind(), at.position);
    m_sawSection = true;
    m_sink.sectionBegin(m_section);
    // A second HEADER falls to the last branch and is skipped. TABLES, BLOCKS and ENTITIES are
    // read each time they appear, the last with a warning from the second one on.
    if (m_section == "HEADER" && !m_sawHeader) {
        m_sawHeader = true;
        readHeader();
    } else if (m_section == "TABLES") {
        readTables();
    } else if (m_section == "BLOCKS") {
        readBlocks();
    } else if (m_section == "ENTITIES") {
        if (m_sawEntities)
            m_warnings.add(Warning::SeveralEntitySections, m_tokenizer.positionKind(), at.position);
        m_sawEntities = true;
        readEntities();
    } else {
        skipSection(m_section);
    }
}

void StructureReader::readHeader()
{
    Group group;
    bool inVariable = false;
    for (;;) {
        nextIn(group, "HEADER");
        // A variable has no end of its own, so it is sent when the next group 9 or 0 arrives. For
        // "9 $INSBASE" with groups 10, 20 and 30, the sink gets one record of three groups at the
        // following 9. Groups before the first 9 are dropped.
        if (group.code == 0 || group.code == 9) {
            if (inVariable)
                m_sink.headerVariable(m_record);
            inVariable = false;
        }
        if (group.code == 0) {
            const std::string_view name = trimBlanks(group.text);
            if (name == "SECTION" || name == "EOF") {
                unclosed(group);
                return;
            }
            if (name != "ENDSEC")
                failAt(group,
                       "section HEADER is not closed before \"0 " + std::string(name) + "\"");
            // After an ENDSEC the header continues only if a group 9 comes next. The look ahead
            // uses its own Group, so this one still holds the ENDSEC for the warning.
            if (!headerGoesOn())
                return;
            m_warnings.add(Warning::HeaderAfterEndsec, m_tokenizer.positionKind(), group.position);
        }
        if (group.code == 9) {
            m_record.reset(trimBlanks(group.text), group.position, m_tokenizer.positionKind());
            inVariable = true;
        } else if (inVariable) {
            m_record.add(group);
        }
    }
}

bool StructureReader::headerGoesOn()
{
    // dxflib writes an ENDSEC in the middle of HEADER and more variables after it.
    Group group;
    // At the end of the file nothing is put back; run() then meets the same end and warns of the
    // missing EOF.
    if (!next(group))
        return false;
    m_tokenizer.unread();
    return group.code == 9;
}

void StructureReader::readTables()
{
    Group group;
    for (;;) {
        const std::string_view name = recordStart(group, "TABLES");
        if (name == "ENDSEC")
            return;
        if (name == "TABLE") {
            readTable(group);
            continue;
        }
        // A record after its table's ENDTAB: the record's type names its table.
        m_warnings.add(Warning::RecordOutsideTable, m_tokenizer.positionKind(), group.position);
        // Copied because readRecord() moves past the text that name points into, and the sink
        // needs the table's name afterwards. A "0 LAYER" here is delivered as a record of table
        // LAYER.
        const std::string table(name);
        readRecord(group, table, "TABLES");
        m_sink.tableRecord(table, m_record);
    }
}

void StructureReader::readTable(const Group& at)
{
    readRecord(at, "TABLE", "TABLES");
    // Copied out of m_record, which each record of the table overwrites.
    const std::string table(m_record.name(2));
    if (table.empty())
        failAt(at, "table without a name (group 2)");
    Group group;
    for (;;) {
        const std::string_view name = recordStart(group, "TABLES");
        if (name == "ENDTAB") {
            // ENDTAB may carry groups of its own. They are read to reach the next group 0 and then
            // ignored.
            readRecord(group, name, "TABLES");
            return;
        }
        // The table was not closed. The marker goes back so that readTables() ends the section or
        // starts the next table with it.
        if (name == "ENDSEC" || name == "TABLE") {
            unclosed(group);
            return;
        }
        readRecord(group, name, "TABLES");
        m_sink.tableRecord(table, m_record);
    }
}

void StructureReader::readBlocks()
{
    Group group;
    for (;;) {
        std::string_view name = recordStart(group, "BLOCKS");
        if (name == "ENDSEC")
            return;
        if (name != "BLOCK")
            failAt(group, quoted(name) + " in the BLOCKS section outside a block");
        readRecord(group, name, "BLOCKS");
        m_sink.blockBegin(m_record);
        for (;;) {
            name = recordStart(group, "BLOCKS");
            if (name == "ENDBLK") {
                readRecord(group, name, "BLOCKS");
                break;
            }
            // A missing ENDBLK ends the block here, and the outer loop reads the marker again.
            // blockEnd() below still runs, so each blockBegin() is matched unless a ReadFailure
            // cuts the reading short.
            if (name == "ENDSEC" || name == "BLOCK") {
                unclosed(group);
                break;
            }
            // If the sink has no use for this type's groups, just the layer is kept, and the
            // entity is still reported.
            readRecord(group, name, "BLOCKS", m_sink.keepsGroupsOf(name));
            m_sink.blockEntity(m_record);
        }
        m_sink.blockEnd();
    }
}

// Reads one entity and tells where it went: m_record for Whole, m_selected for Selected. On End
// neither is filled.
StructureReader::EntityRead StructureReader::nextEntity()
{
    Group group;
    const std::string_view name = recordStart(group, "ENTITIES");
    if (name == "ENDSEC")
        return EntityRead::End;
    const bool inPlace = m_ascii && m_ascii->valuesStayInPlace();
    // A selection is asked for only when the tokenizer's values stay in place. A null answer from
    // the sink means it wants the whole record instead.
    if (const CodeSelection* selection = inPlace ? m_sink.firstGroupsOf(name) : nullptr) {
        readSelected(group, name, *selection);
        return EntityRead::Selected;
    }
    readRecord(group, name, "ENTITIES", m_sink.keepsGroupsOf(name));
    return EntityRead::Whole;
}

void StructureReader::readEntities()
{
    // With a parallel reader the whole section is its business, and it borrows this reader's two
    // records for the work.
    if (m_parallel) {
        m_parallel->read(m_sink, m_record, m_selected, m_warnings);
        return;
    }
    // Both records are reused for the next entity, so the sink has to take what it needs before
    // its call returns.
    for (;;) {
        switch (nextEntity()) {
        case EntityRead::End:
            return;
        case EntityRead::Whole:
            m_sink.entity(m_record);
            break;
        case EntityRead::Selected:
            m_sink.selectedEntity(m_selected);
            break;
        }
    }
}

void StructureReader::skipSection(std::string_view name)
{
    const std::string section(name);
    Group group;
    for (;;) {
        // nextIn() also throws when the file ends inside the section. If no section end can be
        // found further on, the original failure is passed on unchanged; otherwise the section
        // counts as closed and run() carries on behind it.
        try {
            nextIn(group, section);
        } catch (const ReadFailure& failure) {
            // Nothing of this section is kept, so a stretch the tokenizer cannot read costs
            // nothing as long as the section's end can be found beyond it.
            if (!m_tokenizer.skipToSectionEnd())
                throw;
            m_warnings.add(Warning::UnreadableStretch, failure.error().kind,
                           failure.error().position);
            return;
        }
        // Just the markers matter here; all other groups, and records of any type, are passed over
        // without reaching the sink.
        if (group.code != 0)
            continue;
        const std::string_view marker = trimBlanks(group.text);
        if (marker == "ENDSEC")
            return;
        if (marker == "SECTION" || marker == "EOF") {
            unclosed(group);
            return;
        }
    }
}

} // namespace dxf::detail

namespace dxf {

// Reads on the calling thread alone and lets ReadFailure through to the caller.
void readStructure(Tokenizer& tokenizer, StructureSink& sink, Warnings& warnings)
{
    detail::StructureReader(tokenizer, sink, warnings).run();
}

// An empty result means the file was read, though warnings may have been added. On an error the
// sink may already have received everything that came before the failure.
std::optional<DxfError> readStructure(std::string_view path, InputBuffer& input,
                                      StructureSink& sink, Warnings& warnings,
                                      const ReadThreads& threads)
{
    try {
        const std::unique_ptr<Tokenizer> tokenizer = makeTokenizer(input, warnings);
        auto* ascii = dynamic_cast<detail::AsciiTokenizer*>(tokenizer.get());
        // Reading in parallel needs more than one thread, an ASCII file whose lines end with a
        // line feed, a sink that can build ahead, and more input than one chunk. If chunkBytes is
        // 1000, an input of 1000 bytes is still read on one thread.
        if (threads.threads <= 1 || !ascii || !ascii->endsLinesWithLineFeed() ||
            !sink.buildsEntitiesAhead() || input.total() <= threads.chunkBytes) {
            readStructure(*tokenizer, sink, warnings);
            return std::nullopt;
        }
        // Declared after the tokenizer it refers to, so it is destroyed first.
        detail::ParallelEntities parallel(input, *ascii, threads);
        detail::StructureReader(*tokenizer, sink, warnings, &parallel).run();
        return std::nullopt;
    } catch (const ReadFailure& failure) {
        // The failure knows its position but not which file it was in, so the path is added here.
        DxfError error = failure.error();
        error.path = path;
        return error;
    } catch (const std::bad_alloc&) {
        return DxfError{std::string(path), PositionKind::None, 0, "not enough memory to read it"};
    }
}

} // namespace dxf
