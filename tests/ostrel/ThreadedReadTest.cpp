// A drawing read on several threads is the drawing read on one: every object with every value,
// the warnings with their counts and lines, the first error, and the export made of it. Chunks
// as small as one byte put a cut at every record; corpus drawings and drawings made for the
// case (every tolerated oddity, and errors at many places) are read from memory and from files.
#include "DrawingCollection.h"
#include "DxfText.h"
#include "TrickleSource.h"
#include "dxf/Reader.h"
#include "points/PointEx.h"
#include "points/PointFile.h"
#include "selection/PointPick.h"

#include <ScriptedInput.h>
#include <acutads.h>
#include <algorithm>
#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <charconv>
#include <cstring>
#include <dbcurves.h>
#include <dbents.h>
#include <dbsymtb.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using dxftest::Groups;
using dxftest::TrickleSource;

namespace {

std::string number(double value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string point(const AcGePoint3d& p)
{
    return number(p.x) + ',' + number(p.y) + ',' + number(p.z);
}

std::string nameOf(const AcDbDatabase& database, AcDbObjectId id)
{
    const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id));
    return record ? std::string(record->cadName()) : "<" + std::to_string(id.index()) + ">";
}

// The text of a new[]'d copy, which it frees.
std::string copied(ACHAR* text)
{
    std::string result = text ? text : "";
    acutDelString(text);
    return result;
}

// The values of the entity types the reader builds.
std::string entityValues(const AcDbDatabase& database, const AcDbEntity& entity)
{
    std::ostringstream out;
    out << " layer=" << nameOf(database, entity.layerId()) << " color=" << entity.colorIndex()
        << " space=" << static_cast<int>(entity.space());
    // The extents hold what has no reader of its own, such as a text's width factor.
    AcDbExtents extents;
    if (entity.getGeomExtents(extents) == Acad::eOk)
        out << " extents=" << point(extents.minPoint()) << '/' << point(extents.maxPoint());
    if (const auto* p = AcDbPoint::cast(&entity))
        out << " at=" << point(p->position());
    if (const auto* t = AcDbText::cast(&entity)) {
        out << " at=" << point(t->position()) << " align=" << point(t->alignmentPoint())
            << " modes=" << t->horizontalMode() << '/' << t->verticalMode()
            << " height=" << number(t->height()) << " rotation=" << number(t->rotation())
            << " text=" << t->cadText();
    }
    if (const auto* d = AcDbAttributeDefinition::cast(&entity))
        out << " tag=" << copied(d->tag()) << " prompt=" << copied(d->prompt());
    if (const auto* m = AcDbMText::cast(&entity)) {
        out << " at=" << point(m->location()) << " height=" << number(m->textHeight())
            << " width=" << number(m->width()) << " rotation=" << number(m->rotation())
            << " attachment=" << m->attachment() << " contents=" << m->contentsConst();
    }
    if (const auto* r = AcDbBlockReference::cast(&entity)) {
        out << " at=" << point(r->position())
            << " block=" << nameOf(database, r->blockTableRecord())
            << " rotation=" << number(r->rotation());
    }
    if (const auto* l = AcDbLine::cast(&entity))
        out << " from=" << point(l->startPoint()) << " to=" << point(l->endPoint());
    if (const auto* c = AcDbCircle::cast(&entity))
        out << " center=" << point(c->center()) << " radius=" << number(c->radius());
    if (const auto* a = AcDbArc::cast(&entity)) {
        out << " center=" << point(a->center()) << " radius=" << number(a->radius())
            << " angles=" << number(a->startAngle()) << ',' << number(a->endAngle());
    }
    if (const auto* p = AcDbPolyline::cast(&entity)) {
        out << " closed=" << p->isClosed() << " elevation=" << number(p->elevation());
        for (unsigned i = 0; i < p->numVerts(); ++i) {
            AcGePoint3d vertex;
            double bulge = 0;
            p->getPointAt(i, vertex);
            p->getBulgeAt(i, bulge);
            out << ' ' << point(vertex) << '/' << number(bulge);
        }
    }
    if (const auto* p = AcDb2dPolyline::cast(&entity)) {
        out << " closed=" << p->isClosed();
        for (unsigned i = 0; i < p->cadVertexCount(); ++i)
            out << ' ' << point(p->cadVertexAt(i));
    }
    if (const auto* p = AcDb3dPolyline::cast(&entity)) {
        out << " closed=" << p->isClosed();
        for (unsigned i = 0; i < p->cadVertexCount(); ++i)
            out << ' ' << point(p->cadVertexAt(i));
    }
    return out.str();
}

std::string objectLine(const AcDbDatabase& database, const AcDbObject& object)
{
    char handle[24] = "";
    object.handle().getIntoAsciiBuffer(handle);
    std::string line = std::string(object.isA()->name()) + " handle=" + handle +
                       (object.isErased() ? " erased" : "");
    if (const auto* record = AcDbSymbolTableRecord::cast(&object))
        line += " name=" + std::string(record->cadName());
    if (const auto* layer = AcDbLayerTableRecord::cast(&object)) {
        line += " color=" + std::to_string(layer->colorIndex()) + (layer->isOff() ? " off" : "") +
                (layer->isFrozen() ? " frozen" : "") + (layer->isLocked() ? " locked" : "");
    }
    if (const auto* entity = AcDbEntity::cast(&object))
        line += entityValues(database, *entity);
    if (const auto* block = AcDbBlockTableRecord::cast(&object)) {
        line += " origin=" + point(block->origin());
        for (std::size_t i = 0; i < block->cadEntityCount(); ++i)
            line += "\n  " + objectLine(database, *block->cadEntityAt(i));
    }
    return line;
}

// Everything a read gives: its error, warnings and counts, and every object of the database.
std::string dump(const dxf::Drawing& drawing)
{
    std::string text = drawing.error ? "error " + drawing.error->message() + "\n" : "";
    for (const std::string& warning : drawing.warnings.summary())
        text += "warning " + warning + "\n";
    for (const dxf::EntityCount& count : drawing.entityCounts)
        text +=
            "count " + count.type + " " + count.layer + " " + std::to_string(count.count) + "\n";
    if (!drawing.database)
        return text;
    const AcDbDatabase& database = *drawing.database;
    text += "version " + cad::version(database) + " codepage " + cad::codePage(database) +
            " units " + std::to_string(database.lunits()) + "/" +
            std::to_string(database.luprec()) + "\n";
    for (const auto& object : cad::objects(database))
        text += objectLine(database, *object) + "\n";
    return text;
}

// The export's lines of the drawing: everything picked, collected and written as the file
// holds it.
std::string exportOf(dxf::Drawing& drawing)
{
    if (!drawing.database)
        return {};
    cad::setPrintSink([](std::string_view) {});
    testsupport::ScriptedInput input({"ALL", ""});
    cad::setInputSource(&input);
    const AcDbDatabase& database = *drawing.database;
    cad::setWorkingDatabase(std::move(drawing.database));
    std::string lines;
    {
        AcDbObjectIdArray ids;
        DrawingCollection collection(database);
        if (PickPointsAndTexts(ids))
            collection.CollectPoints(ids);
        for (int i = 0; i < collection.GetPointCount(); ++i)
            AppendPointLine(*collection.GetPoint(i), _T(";"), lines);
    }
    cad::setWorkingDatabase(nullptr);
    cad::setInputSource(nullptr);
    cad::setPrintSink(nullptr);
    return lines;
}

struct Outcome
{
    std::string dump;
    std::string exported;
};

Outcome outcome(dxf::Drawing drawing)
{
    Outcome result{dump(drawing), {}};
    result.exported = exportOf(drawing);
    return result;
}

// The first line where got differs from wanted, both shown; empty when they are equal.
std::string firstDifference(const std::string& got, const std::string& wanted)
{
    std::istringstream a(got), b(wanted);
    std::string gotLine, wantedLine;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, gotLine));
        if (more != static_cast<bool>(std::getline(b, wantedLine)) ||
            (more && gotLine != wantedLine)) {
            return "line " + std::to_string(line) + ": got \"" + (more ? gotLine : "") +
                   "\", wanted \"" + wantedLine + "\"";
        }
        if (!more)
            return {};
    }
}

void expectSame(const Outcome& got, const Outcome& wanted)
{
    EXPECT_EQ(firstDifference(got.dump, wanted.dump), "");
    EXPECT_EQ(firstDifference(got.exported, wanted.exported), "");
}

dxf::ReadOptions threads(unsigned count, std::size_t chunkBytes)
{
    dxf::ReadOptions options;
    options.threads = count;
    options.chunkBytes = chunkBytes;
    return options;
}

constexpr std::size_t kChunkSizes[] = {1, 97, 4096};

Outcome fromSource(const std::string& bytes, const std::string& name,
                   const dxf::ReadOptions& options)
{
    TrickleSource source(bytes, 1000);
    return outcome(dxf::readDrawing(source, name, options));
}

// Reads the bytes from memory, from a file and from a stream, on one thread and on several with
// every chunk size, and expects the same outcome each time. One thread reading a stream fills
// the general record for every entity, while threads build points and texts straight from the
// pairs they need: the stream's comparison holds the two ways to each other.
void expectSameOnThreads(const std::string& bytes, const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ostrel-threaded-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / name).string();
    std::ofstream(file, std::ios::binary) << bytes;
    const Outcome serial = outcome(dxf::readDrawing(bytes, name, threads(1, 1)));
    const Outcome serialFromFile = outcome(dxf::openDrawing(file, threads(1, 1)));
    const Outcome serialFromSource = fromSource(bytes, name, threads(1, 1));
    for (const std::size_t chunk : kChunkSizes) {
        for (const unsigned count : {2u, 5u}) {
            SCOPED_TRACE(name + ": chunks of " + std::to_string(chunk) + " bytes, " +
                         std::to_string(count) + " threads");
            expectSame(outcome(dxf::readDrawing(bytes, name, threads(count, chunk))), serial);
            expectSame(outcome(dxf::openDrawing(file, threads(count, chunk))), serialFromFile);
            expectSame(fromSource(bytes, name, threads(count, chunk)), serialFromSource);
        }
    }
    std::filesystem::remove_all(folder);
}

// Points with their number and height texts, and between them every entity type the reader
// builds and every oddity it reads through inside ENTITIES.
Groups surveyEntities(int points)
{
    Groups e;
    for (int i = 0; i < points; ++i) {
        const std::string x = std::to_string(2600000 + i * 7) + ".125";
        const std::string y = std::to_string(1200000 + i * 3) + ".5";
        const std::string handle = std::to_string(100 + i * 3);
        e.insert(e.end(), {{0, "POINT"}, {5, handle}, {8, "Punkte"}, {10, x}, {20, y}, {30, "4"}});
        e.insert(e.end(), {{0, "TEXT"},
                           {8, "Nummer"},
                           {10, x},
                           {20, y},
                           {30, "4"},
                           {40, "0.5"},
                           {1, std::to_string(i)}});
        e.insert(e.end(), {{0, "TEXT"},
                           {8, "Hoehe"},
                           {10, x},
                           {20, y},
                           {30, "4"},
                           {40, "0.5"},
                           {1, std::to_string(i % 97) + ".25"}});
        switch (i % 9) {
        case 0: // an unknown type, an integer written as a real, a value that is a bare "0"
            e.insert(e.end(), {{0, "HATCH"},
                               {8, "Sonst"},
                               {10, "1"},
                               {0, "LINE"},
                               {8, "Sonst"},
                               {62, "3.0"},
                               {10, "0"},
                               {20, "0"},
                               {11, "1"},
                               {21, "1"}});
            e.insert(e.end(), {{0, "TEXT"}, {8, "Nummer"}, {10, x}, {20, y}, {1, "0"}});
            break;
        case 1: // an empty handle, no layer, a layer not in the table
            e.insert(e.end(), {{0, "CIRCLE"}, {5, ""}, {10, x}, {20, y}, {40, "2"}});
            e.insert(e.end(), {{0, "POINT"}, {8, "Fremd"}, {10, "1"}, {20, "2"}});
            break;
        case 2: // a polyline whose vertices the cuts part, justified text without group 11
            e.insert(e.end(), {{0, "POLYLINE"},
                               {8, "Sonst"},
                               {66, "1"},
                               {70, "1"},
                               {0, "VERTEX"},
                               {8, "Sonst"},
                               {10, "1"},
                               {20, "2"},
                               {0, "VERTEX"},
                               {8, "Sonst"},
                               {10, "3"},
                               {20, "4"},
                               {0, "SEQEND"},
                               {8, "Sonst"}});
            e.insert(e.end(), {{0, "TEXT"}, {8, "Nummer"}, {10, x}, {20, y}, {72, "1"}, {1, "J"}});
            break;
        case 3:
            e.insert(e.end(), {{0, "LWPOLYLINE"},
                               {8, "Sonst"},
                               {90, "2"},
                               {70, "1"},
                               {10, "1"},
                               {20, "2"},
                               {42, "0.5"},
                               {10, "3"},
                               {20, "4"}});
            e.insert(e.end(), {{0, "MTEXT"},
                               {8, "Sonst"},
                               {10, x},
                               {20, y},
                               {3, "erster "},
                               {3, "zweiter "},
                               {1, "Teil"},
                               {71, "5"}});
            break;
        case 4:
            e.insert(e.end(), {{0, "INSERT"},
                               {8, "Sonst"},
                               {2, "Marke"},
                               {10, x},
                               {20, y},
                               {41, "2"},
                               {50, "30"}});
            e.insert(e.end(), {{0, "ARC"},
                               {8, "Sonst"},
                               {10, x},
                               {20, y},
                               {40, "1"},
                               {50, "10"},
                               {51, "80"},
                               {1001, "APP"},
                               {1000, "extended"}});
            break;
        default:
            break;
        }
    }
    return e;
}

std::string surveyDrawing(int points, dxftest::Form form)
{
    const Groups layers = {{0, "LAYER"}, {2, "Punkte"}, {70, "0"}, {62, "1"},
                           {0, "LAYER"}, {2, "Nummer"}, {70, "0"}, {62, "2"},
                           {0, "LAYER"}, {2, "Hoehe"},  {70, "0"}, {62, "3"},
                           {0, "LAYER"}, {2, "Sonst"},  {70, "0"}, {62, "4"}};
    const Groups blocks = {{0, "BLOCK"}, {8, "0"},      {2, "Marke"}, {10, "0"}, {20, "0"},
                           {0, "LINE"},  {8, "Sonst"},  {10, "0"},    {20, "0"}, {11, "1"},
                           {21, "1"},    {0, "ENDBLK"}, {8, "0"}};
    return dxftest::encode(dxftest::drawing("AC1015", surveyEntities(points), layers, blocks),
                           form);
}

std::string replacedOnce(std::string text, const std::string& what, const std::string& with,
                         std::size_t from)
{
    const std::size_t at = text.find(what, from);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

// The drawing with its BLOCKS section moved behind ENTITIES: references to blocks not yet
// defined where they stand.
std::string blocksLast(const std::string& drawing, const std::string& eol)
{
    const std::string start = "  0" + eol + "SECTION" + eol + "  2" + eol + "BLOCKS" + eol;
    const std::string end = "  0" + eol + "ENDSEC" + eol;
    const std::size_t from = drawing.find(start);
    const std::size_t to = drawing.find(end, from) + end.size();
    const std::string blocks = drawing.substr(from, to - from);
    std::string moved = drawing.substr(0, from) + drawing.substr(to);
    return moved.insert(moved.rfind("  0" + eol + "EOF"), blocks);
}

TEST(ThreadedRead, EveryCorpusDrawingReadsAsOnOneThread)
{
    const std::filesystem::path folder = OSTREL_DXF_CORPUS;
    if (!std::filesystem::exists(folder / "MANIFEST.md"))
        GTEST_SKIP() << "no DXF corpus at " << folder << " (set OSTREL_DXF_CORPUS)";
    std::size_t drawings = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dxf")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        expectSameOnThreads(bytes, entry.path().filename().string());
        ++drawings;
    }
    EXPECT_GE(drawings, 50u);
}

TEST(ThreadedRead, MadeDrawingsWithEveryOddityReadAsOnOneThread)
{
    for (const dxftest::Form form : dxftest::kAsciiForms) {
        const std::string eol = form == dxftest::Form::Crlf ? "\r\n" : "\n";
        const std::string good = surveyDrawing(40, form);
        const std::size_t entities = good.find("ENTITIES");
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"good", good},
            // Blanks around group codes, which a cut never takes for its "0".
            {"blanks", replacedOnce(replacedOnce(good, eol + "  0" + eol + "TEXT",
                                                 eol + "\t0 " + eol + "TEXT", entities),
                                    eol + " 20" + eol, eol + " 20 " + eol, entities)},
            // A "0" value followed by what cannot be a group code: the error of one thread.
            {"zero value", replacedOnce(good, eol + "  1" + eol + "5" + eol,
                                        eol + "  1" + eol + "  0" + eol + "POINT" + eol, entities)},
            {"bad code", replacedOnce(good, eol + " 20" + eol, eol + " 2x" + eol, good.size() / 2)},
            {"bad number",
             replacedOnce(good, eol + " 10" + eol + "2600070", eol + " 10" + eol + "x", entities)},
            {"cut short", good.substr(0, good.size() * 3 / 4)},
            // The first chunk begins where the section does, with whatever stands there.
            {"bad code first",
             replacedOnce(good, "ENTITIES" + eol + "  0", "ENTITIES" + eol + "0c", entities)},
            {"cut after ENTITIES", good.substr(0, entities + 8 + eol.size())},
            // Comments before the first record, one of them reading "0": no cut before it.
            {"comments first", replacedOnce(good, "ENTITIES" + eol,
                                            "ENTITIES" + eol + "999" + eol + "  0" + eol + " 999 " +
                                                eol + "note" + eol,
                                            entities)},
            {"no final line end", good.substr(0, good.size() - eol.size())},
            {"no ENDSEC",
             replacedOnce(good, "ENDSEC" + eol + "  0" + eol + "EOF", "EOF", entities)},
            // The pair that ends the section in place of ENDSEC has oddities of its own, which
            // count once.
            {"EOF without ENDSEC or a final line end",
             replacedOnce(good, "ENDSEC" + eol + "  0" + eol + "EOF" + eol, "EOF", entities)},
            {"SECTION without ENDSEC, padded",
             replacedOnce(good, "  0" + eol + "ENDSEC" + eol + "  0" + eol + "EOF",
                          "\t0 " + eol + "SECTION" + eol + "  2" + eol + "OBJECTS" + eol + "  0" +
                              eol + "ENDSEC" + eol + "  0" + eol + "EOF",
                          entities)},
            {"two sections",
             replacedOnce(good, "ENDSEC" + eol + "  0" + eol + "EOF",
                          "ENDSEC" + eol + "  0" + eol + "SECTION" + eol + "  2" + eol +
                              "ENTITIES" + eol + "  0" + eol + "POINT" + eol + "  8" + eol +
                              "Punkte" + eol + " 10" + eol + "1" + eol + " 20" + eol + "2" + eol +
                              "  0" + eol + "ENDSEC" + eol + "  0" + eol + "EOF",
                          entities)},
            {"junk after EOF", good + "junk" + eol},
            // A failure once the entity is built, on a layer first named there: one thread
            // counts the layer before it fails, and the objects built ahead are freed.
            {"bad handle on a new layer",
             replacedOnce(good, eol + "  8" + eol + "Fremd" + eol,
                          eol + "  5" + eol + "zz" + eol + "  8" + eol + "Neu" + eol,
                          good.size() / 2)},
            {"handle repeated far from its first use",
             replacedOnce(good, eol + "  5" + eol + "190" + eol, eol + "  5" + eol + "100" + eol,
                          entities)},
            // Block references by a name in another case, and to a block no table holds.
            {"references to blocks",
             replacedOnce(replacedOnce(good, eol + "  2" + eol + "Marke" + eol,
                                       eol + "  2" + eol + "marke" + eol, entities),
                          eol + "  2" + eol + "Marke" + eol, eol + "  2" + eol + "Fehlt" + eol,
                          good.size() / 2)},
            {"blocks defined after their references", blocksLast(good, eol)},
            // A polyline left open until an entity on a layer first named there: the layer
            // goes into the drawing before the polyline, as on one thread.
            {"polyline without SEQEND before a new layer",
             replacedOnce(good,
                          "SEQEND" + eol + "  8" + eol + "Sonst" + eol + "  0" + eol + "TEXT" +
                              eol + "  8" + eol + "Nummer",
                          "TEXT" + eol + "  8" + eol + "Neu", good.size() / 2)},
            // Texts that need decoding are decoded in file order: one the code page cannot read
            // makes the UTF-8 texts after it UTF-8, and escapes are resolved.
            {"texts to decode",
             replacedOnce(replacedOnce(replacedOnce(good, eol + "  1" + eol + "3" + eol,
                                                    eol + "  1" + eol + "\xC3\xB6" + eol, entities),
                                       eol + "  1" + eol + "17" + eol,
                                       eol + "  1" + eol + "\xC3\x81" + eol, entities),
                          eol + "  1" + eol + "33" + eol,
                          eol + "  1" + eol + "\xC3\xB6 \\U+00FC" + eol, entities)},
            // Points and texts keep the first of doubled groups, none of extended data or of
            // an embedded object, and no value that nothing reads is checked.
            {"doubled groups and extended data",
             replacedOnce(good, eol + "  1" + eol + "5" + eol,
                          eol + "  1" + eol + "5" + eol + "  1" + eol + "second" + eol + " 10" +
                              eol + "9" + eol + "1001" + eol + "APP" + eol + " 40" + eol + "7" +
                              eol,
                          entities)},
            {"embedded object",
             replacedOnce(good, eol + " 30" + eol + "4" + eol + "  0" + eol + "TEXT",
                          eol + " 30" + eol + "4" + eol + "101" + eol + "Embedded Object" + eol +
                              " 62" + eol + "5" + eol + "  0" + eol + "TEXT",
                          entities)},
            {"unread value and an integer written as a real",
             replacedOnce(good, eol + " 40" + eol + "0.5" + eol,
                          eol + " 40" + eol + "0.5" + eol + " 51" + eol + "x" + eol + " 72" + eol +
                              "1.0" + eol,
                          entities)},
            {"bad integer",
             replacedOnce(good, eol + " 40" + eol + "0.5" + eol,
                          eol + " 40" + eol + "0.5" + eol + " 73" + eol + "mitte" + eol,
                          good.size() / 2)},
            {"decimal comma", replacedOnce(good, eol + " 40" + eol + "0.5" + eol,
                                           eol + " 40" + eol + "0,5" + eol, good.size() / 3)},
            // A text left to its turn for decoding counts its warnings and fails there, at its
            // own lines.
            {"text to decode with odd and bad values",
             replacedOnce(good, eol + "  1" + eol + "7" + eol,
                          eol + "  1" + eol + "\xC3\xB6" + eol + " 72" + eol + "1.0" + eol + " 41" +
                              eol + "breit" + eol,
                          entities)},
            {"layer names to decode, first named in ENTITIES",
             replacedOnce(replacedOnce(good, eol + "  8" + eol + "Fremd" + eol,
                                       eol + "  8" + eol + "Fr\xE4md" + eol, entities),
                          eol + "  8" + eol + "Fremd" + eol, eol + "  8" + eol + "fremd" + eol,
                          good.size() / 2)},
        };
        for (const auto& [name, bytes] : cases) {
            SCOPED_TRACE(std::string(dxftest::formName(form)) + ": " + name);
            expectSameOnThreads(bytes, "made.dxf");
        }
    }
}

} // namespace
