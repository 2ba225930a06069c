// The quirks table. Each tolerance in the tokenizer, the structure layer, the text decoder and
// the builders counts its row's warning kind where it reads through the oddity.
#include "dxf/Quirks.h"

#include <cassert>

namespace dxf {
namespace {

// The rows stand in the order of the Warning kinds, because quirk() uses a kind's numeric value as
// the index: the first row's kind must have the value 0, the next 1, and so on. After the kind a
// row holds the oddity, where it was met, what the reader makes of it, and two wordings of the
// warning, for several cases and for one. The wording for several carries no count, while the one
// for a single case begins with "1", as in "1 group outside any section skipped". Where the oddity
// is a fact about the whole drawing, such as "no HEADER section", both wordings are the same.
constexpr Quirk kQuirks[] = {
    {Warning::JunkAfterEof, "bytes after `0 EOF`",
     "ezdxf-R12_with_trash_beyond_EOF, inkscape-dxf_polylines", "ignored",
     "data after \"0 EOF\" ignored", "data after \"0 EOF\" ignored"},
    {Warning::MissingEof, "the file ends after its last `0 ENDSEC`, without `0 EOF`",
     "ezdxf-recover01", "read as complete", "no \"0 EOF\" at the end", "no \"0 EOF\" at the end"},
    {Warning::MissingFinalNewline, "no line end after the last line",
     "ezdxf-Minimal_DXF_AC1009, Inkscape's R12 writer", "the last line read as it is",
     "no line end after the last line", "no line end after the last line"},
    {Warning::BlanksAroundCode, "group-code lines with blanks or tabs around the number (` 0 `)",
     "Inkscape's R12 writer (inkscape-dxf12-output)", "the number read",
     "group codes with blanks or tabs around them", "1 group code with blanks or tabs around it"},
    {Warning::GroupsOutsideSection, "groups between sections (header variables after an ENDSEC)",
     "ezdxf-recover01", "skipped", "groups outside any section skipped",
     "1 group outside any section skipped"},
    {Warning::SectionWithoutStart, "a section name (`2 ENTITIES`) without `0 SECTION` before it",
     "GDAL's text test drawing (gdal-text-malformed)", "read as the start of that section",
     "section names without \"0 SECTION\", read as sections",
     "1 section name without \"0 SECTION\", read as a section"},
    {Warning::UnclosedStructure,
     "a section, table or block without its ENDSEC, ENDTAB or ENDBLK, where the next SECTION, "
     "TABLE, BLOCK or EOF begins",
     "writers that leave out end markers",
     "closed there; inside a table or block nothing else closes it",
     "sections, tables or blocks without their end marker, closed by what follows",
     "1 section, table or block without its end marker, closed by what follows"},
    {Warning::NoHeader, "no HEADER section",
     "gdal-entities_only, OpenSCAD, CADMAN-SDI, ixmilia-diamond-bin",
     "version AC1009, the default code page, the units of a new drawing", "no HEADER section",
     "no HEADER section"},
    {Warning::HeaderAfterEndsec, "`0 ENDSEC` inside HEADER followed by more `9 $NAME` variables",
     "dxflib", "the header goes on up to the ENDSEC after the last variable",
     "header variables after an ENDSEC inside HEADER, read",
     "1 header variable after an ENDSEC inside HEADER, read"},
    {Warning::SeveralEntitySections, "more than one ENTITIES section", "ezdxf-recover01",
     "appended in file order", "further ENTITIES sections appended",
     "1 further ENTITIES section appended"},
    {Warning::RecordOutsideTable, "a table record after its table's ENDTAB (a BLOCK_RECORD)",
     "seen in real drawings", "taken into the table of its type",
     "table records outside their table, taken into it",
     "1 table record outside its table, taken into it"},
    {Warning::UnreadableStretch,
     "in a section the reader skips (OBJECTS, CLASSES, ...) of a binary drawing, a value whose "
     "width does not match its group code (a 2-byte group 90)",
     "an object of a CAD map extension",
     "searched on to the section's `0 ENDSEC`; refused when another section starts first",
     "unreadable stretches in skipped sections, read on from the section's end",
     "1 unreadable stretch in a skipped section, read on from the section's end"},
    {Warning::EmptyHandle, "`5` groups with nothing in them", "CADMAN-SDI (ezdxf-empty_handles)",
     "the entity has no handle", "entities with an empty handle", "1 entity with an empty handle"},
    {Warning::DuplicateHandle, "two entities with one handle", "ezdxf-duplicate_handles",
     "both kept, by position", "entities whose handle another entity has too",
     "1 entity whose handle another entity has too"},
    {Warning::UndeclaredCodepage, "no `$DWGCODEPAGE` in a drawing before AC1021",
     "many R12 writers", "text in the default code page (ANSI_1252 unless the caller names one)",
     "no $DWGCODEPAGE, text read as the default code page",
     "no $DWGCODEPAGE, text read as the default code page"},
    {Warning::UnknownCodepage, "a `$DWGCODEPAGE` this system cannot convert", "rare writers",
     "text in the default code page", "unknown $DWGCODEPAGE, text read as the default code page",
     "unknown $DWGCODEPAGE, text read as the default code page"},
    {Warning::Utf8Text,
     "text that the declared or default code page cannot read but that is valid UTF-8 (before "
     "AC1021)",
     "writers that put UTF-8 into older formats (inkscape-testdata-2000-binary)",
     "read as UTF-8, and from then on every valid UTF-8 text of the drawing; never when the "
     "user names the code page",
     "texts read as UTF-8 in a drawing whose code page says otherwise",
     "1 text read as UTF-8 in a drawing whose code page says otherwise"},
    {Warning::ReplacedBytes, "bytes not valid in the drawing's encoding",
     "Shift-JIS texts without `$DWGCODEPAGE` (inkscape-no_block_section, inkscape-test2_r12)",
     "each becomes U+FFFD", "bytes not valid in the drawing's encoding, replaced by U+FFFD",
     "1 byte not valid in the drawing's encoding, replaced by U+FFFD"},
    {Warning::IntegerWrittenAsReal,
     "an integer group written as a real with no fraction (`0.0` for group 72)", "Pro/ENGINEER",
     "read as the integer; a real with a fraction there stays an error",
     "integer groups written as reals without a fraction, read as integers",
     "1 integer group written as a real without a fraction, read as an integer"},
    {Warning::MissingPoint,
     "an entity without a point it needs: LINE without 10 or 11; CIRCLE, ARC, TEXT, ATTDEF, "
     "MTEXT, INSERT or VERTEX without 10",
     "a JavaScript writer (LINE without 11)",
     "the point is (0,0,0); a POINT without 10 stays an error (its place is all it holds), as "
     "does a point with x and no y",
     "entities without a point they need, (0,0,0) taken",
     "1 entity without a point it needs, (0,0,0) taken"},
    {Warning::JustifiedTextWithoutAlignment, "a TEXT with 72 or 73 not 0 but no group 11",
     "seen in real drawings", "the alignment point is group 10",
     "justified TEXT without group 11, alignment point taken from group 10",
     "1 justified TEXT without group 11, alignment point taken from group 10"},
    {Warning::JustificationOutOfRange,
     "a TEXT or ATTDEF whose 72 is not 0 to 5 or whose vertical mode (73, in an ATTDEF 74) is not "
     "0 to 3",
     "damaged drawings",
     "that mode is read as 0: a text with both out of range or 0 is placed by group 10",
     "text justifications out of range (72 not 0 to 5, 73 or 74 not 0 to 3), read as 0",
     "1 text justification out of range (72 not 0 to 5, 73 or 74 not 0 to 3), read as 0"},
    {Warning::LayerNotInTable, "a layer used by an entity but missing from the LAYER table",
     "gdal-entities_only, inkscape-dxf12-output, ezdxf-empty_handles",
     "the layer is added (colour 7, on, thawed)",
     "layers used by entities but missing from the LAYER table, added",
     "1 layer used by entities but missing from the LAYER table, added"},
    {Warning::EntityWithoutLayer, "an entity without group 8", "CloudCompare (ezdxf-cc_dxflib)",
     "put on layer \"0\"", "entities without group 8, put on layer \"0\"",
     "1 entity without group 8, put on layer \"0\""},
    {Warning::BadHeaderValue, "a unit header variable ($LUNITS, $LUPREC, ...) out of its range",
     "ezdxf-duplicate_handles", "the default kept", "header variables out of range, defaults kept",
     "1 header variable out of range, default kept"},
    {Warning::UnknownEntity, "entity types the reader does not build (DIMENSION, HATCH, ...)",
     "every writer", "skipped, counted per type", "entities of types not read",
     "1 entity of a type not read"},
};
// The array takes its length from its initialisers, so a kind added before Count_ without a row,
// or a row added without a kind, stops the build here. This relies on Count_ staying the last
// enumerator and on the kinds being numbered from 0 without gaps. Only the number of rows is
// compared: two rows that changed places, say those of MissingEof and JunkAfterEof, still compile,
// and it is the assert in quirk() that notices them.
static_assert(std::size(kQuirks) == static_cast<std::size_t>(Warning::Count_),
              "one row for every warning kind");

} // namespace

// Gives the whole table, in the order of the kinds, to callers that go through every row. The span
// owns nothing, but the table is a constant with static storage, so the span and the rows seen
// through it stay valid as long as the program runs and can be read from several threads without a
// lock.
std::span<const Quirk> quirks()
{
    // The span takes its length from the array's type, so a new row shows up here with no count to
    // update.
    return kQuirks;
}

// Finds a kind's row by direct indexing rather than by a search, so the cost is the same for each
// kind. The kind must be a real one, below Count_: Count_ equals the number of rows, so used as an
// index it would point one past the last row.
const Quirk& quirk(Warning kind)
{
    // The cast is needed if Warning is a scoped enumeration, which does not turn into an index by
    // itself. Binding a reference avoids copying the row and lets the function return the table's
    // own element.
    const Quirk& row = kQuirks[static_cast<std::size_t>(kind)];
    // Catches rows out of order, which the count check at compile time cannot see: were the second
    // and third rows swapped, asking for either kind would find the other's row and stop here. The
    // string literal is always true in the condition, so the comparison alone decides, and the
    // words appear in the failure message. With NDEBUG defined the check is gone, so a row put in
    // the wrong place would then give another kind's wording without a sign.
    assert(row.kind == kind && "rows in the order of the warning kinds");
    // Refers to a row of the static table, so a caller may keep the reference.
    return row;
}

} // namespace dxf
