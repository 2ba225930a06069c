// dxfinfo: shows what the reader takes from a DXF drawing: header values, layers, entity counts
// and, with --entities, the model-space points and texts.
#include "dxf/Encoding.h"
#include "dxf/Reader.h"

#include <cad/DatabaseQueries.h>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dbents.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

// help() prints this to standard output, main() to standard error after a usage error.
constexpr const char* kSynopsis =
    "usage: dxfinfo [--entities] [--codepage NAME] [--threads N] DRAWING\n";

// The thread limit is written out in this text, while parse() takes it from dxf::kMaxReadThreads:
// a changed limit needs an edit here too.
void help()
{
    std::fputs(kSynopsis, stdout);
    std::fputs("Shows what the DXF reader takes from DRAWING: version, code page, units, layers,\n"
               "and how many entities of each type each layer holds.\n"
               "\n"
               "  --entities       also one tab-separated line per model-space entity\n"
               "  --codepage NAME  read a drawing before AC1021 in this code page, whatever it\n"
               "                   declares ($DWGCODEPAGE names: ANSI_1252, ANSI_1251, ANSI_932)\n"
               "  --threads N      threads that read the ENTITIES section of an ASCII drawing\n"
               "                   (1 to 64; default: one per MiB of the drawing, at most the\n"
               "                   cores and 8); the result is the same for any number, binary\n"
               "                   drawings are read on one\n"
               "  -h, --help       this text\n"
               "A value may also follow its option after \"=\" (--codepage=ANSI_1251).\n"
               "\n"
               "Exit status: 0 read; 2 bad options, or the drawing cannot be read.\n"
               "Reader warnings (tolerated oddities) go to standard error.\n"
               "Example: dxfinfo --codepage ANSI_1251 survey.dxf\n",
               stdout);
}

std::string number(double value)
{
    // to_chars writes the shortest digits that read back as the same double, at most 24
    // characters, so the buffer suffices. It adds no terminating zero; the returned end pointer
    // gives the length.
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string point(const AcGePoint3d& p)
{
    return number(p.x) + '\t' + number(p.y) + '\t' + number(p.z);
}

// Backslashes, tabs and line ends escaped, and double quotes too for a field in quotes.
std::string escaped(std::string_view text, bool inQuotes = false)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        // A quote is left alone outside a quoted field, where it cannot end anything.
        case '"':
            result += inQuotes ? "\\\"" : "\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        default:
            result += c;
            break;
        }
    }
    return result;
}

// A layer name as one field of a count line: as it is, or in double quotes where a blank, a
// tab, a quote or a backslash would make the line ambiguous.
std::string layerField(std::string_view name)
{
    if (name.find_first_of(" \t\"\\") == std::string_view::npos)
        return std::string(name);
    // A layer named WALL OUT is printed as "WALL OUT", so that the blank in it does not look like
    // the one before the count.
    return '"' + escaped(name, true) + '"';
}

std::string_view nameOf(const AcDbDatabase& database, AcDbObjectId id)
{
    const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id));
    // An id that leads to no symbol table record gives an empty name, which keeps the layer's
    // column in entityLine().
    return record ? record->cadName() : std::string_view();
}

// The line starts with type, layer and handle. A point adds three coordinates, six fields in all;
// a text adds two points and its escaped string, ten in all. Other types stop after the handle.
std::string entityLine(const AcDbDatabase& database, const AcDbEntity& entity)
{
    // Stays empty for a null handle, so the fields after it keep their places.
    char handle[24] = "";
    if (!entity.handle().isNull())
        entity.handle().getIntoAsciiBuffer(handle);
    // Classes without a DXF name are shown under their class name.
    const char* type = entity.isA()->dxfName() ? entity.isA()->dxfName() : entity.isA()->name();
    std::string line =
        std::string(type) + '\t' + escaped(nameOf(database, entity.layerId())) + '\t' + handle;
    if (const auto* pointEntity = AcDbPoint::cast(&entity)) {
        line += '\t' + point(pointEntity->position());
    } else if (const auto* text = AcDbText::cast(&entity)) {
        line += '\t' + point(text->position()) + '\t' + point(text->alignmentPoint()) + '\t' +
                escaped(text->cadText());
    }
    return line;
}

void print(const dxf::Drawing& drawing, bool entities)
{
    const AcDbDatabase& database = *drawing.database;
    std::printf("version %s\ncodepage %s\nlunits %d\nluprec %d\n", cad::version(database).c_str(),
                cad::codePage(database).c_str(), int(database.lunits()), int(database.luprec()));
    AcDbLayerTable* table = nullptr;
    // getLayerTable() hands out an open table only when it returns eOk; that table must be closed
    // again, after the loop that uses it.
    if (const_cast<AcDbDatabase&>(database).getLayerTable(table) == Acad::eOk) {
        // The name is copied into a string because %s needs a terminating zero, which a
        // string_view does not promise.
        for (const AcDbObjectId id : table->cadRecordIds())
            std::printf("layer %s\n", std::string(nameOf(database, id)).c_str());
        table->close();
    }
    // These counts come from the Drawing itself; the entity lines below come from a walk through
    // the database's model space.
    for (const dxf::EntityCount& count : drawing.entityCounts) {
        std::printf("count %s %s %llu\n", count.type.c_str(), layerField(count.layer).c_str(),
                    static_cast<unsigned long long>(count.count));
    }
    if (!entities)
        return;
    cad::forEachEntity(database, cad::Space::Model, [&database](const AcDbEntity& entity) {
        const std::string line = entityLine(database, entity);
        // Written by length, so a zero byte inside a text does not cut the line short.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
}

struct Arguments
{
    bool entities = false;
    bool help = false;
    dxf::ReadOptions options;
    std::string path;
};

// Whether argv[i] is the option name; its value follows as the next argument (i moves on to
// it) or after "=". A missing value is a usage error, in error.
bool isOption(std::string_view name, int argc, char** argv, int& i, std::string& value,
              std::optional<std::string>& error)
{
    const std::string_view arg = argv[i];
    // The next argument is taken as the value whatever it looks like: "--codepage --entities" asks
    // for a code page named "--entities".
    if (arg == name) {
        if (i + 1 == argc)
            error = "option " + std::string(name) + " needs a value";
        else
            value = argv[++i];
        return true;
    }
    // The size test guards the index after it. For "--codepage=ANSI_1251" the "=" is at index 10
    // and the value starts at 11; "--codepages" has an "s" there and is not this option.
    if (!arg.starts_with(name) || arg.size() == name.size() || arg[name.size()] != '=')
        return false;
    value = arg.substr(name.size() + 1);
    if (value.empty())
        error = "option " + std::string(name) + "= needs a value after \"=\"";
    // Also true when the value is missing: the option was recognised, so the caller must look at
    // error before using value.
    return true;
}

// The command line, or why it cannot be used (a usage error, exit status 2).
std::optional<std::string> parse(int argc, char** argv, Arguments& parsed)
{
    bool haveDrawing = false;
    // Options and the drawing may come in any order, and the first error ends the loop. --help
    // does not end it, so a bad option after it is still an error.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string value;
        std::optional<std::string> error;
        if (arg == "--entities") {
            parsed.entities = true;
        } else if (arg == "-h" || arg == "--help") {
            parsed.help = true;
        } else if (isOption("--codepage", argc, argv, i, value, error)) {
            if (error)
                return error;
            // Stored before the check, which is harmless as main() does not use the arguments once
            // an error is returned.
            parsed.options.codepage = value;
            if (!dxf::isKnownCodepage(value))
                return "unknown code page \"" + value + "\"; known: " + dxf::knownCodepageList();
        } else if (isOption("--threads", argc, argv, i, value, error)) {
            if (error)
                return error;
            const std::optional<unsigned> threads = dxf::parseReadThreads(value);
            if (!threads)
                return "--threads \"" + value + "\" is not a number from 1 to " +
                       std::to_string(dxf::kMaxReadThreads);
            parsed.options.threads = *threads;
        } else if (!arg.empty() && arg[0] == '-') {
            // A drawing whose name begins with "-" has to be given with a path, such as ./-a.dxf.
            return "unknown option " + std::string(arg);
        } else if (haveDrawing) {
            return "more than one drawing given (\"" + parsed.path + "\" and \"" +
                   std::string(arg) + "\")";
        } else {
            parsed.path = arg;
            haveDrawing = true;
        }
    }
    // Checked after the loop, as --help, which needs no drawing, may stand anywhere.
    if (!haveDrawing && !parsed.help)
        return "no drawing given";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (const auto error = parse(argc, argv, arguments)) {
        std::fprintf(stderr, "dxfinfo: %s\n%s", error->c_str(), kSynopsis);
        return 2;
    }
    if (arguments.help) {
        help();
        return 0;
    }
    const std::string& path = arguments.path;
    const dxf::Drawing drawing = dxf::openDrawing(path, arguments.options);
    // Printed before the result is checked, so a failed read still shows the oddities tallied for
    // it. They go to standard error and leave standard output to the results.
    for (const std::string& line : drawing.warnings.summary())
        std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), line.c_str());
    if (!drawing.ok()) {
        std::fprintf(stderr, "%s\n", drawing.error->message().c_str());
        return 2;
    }
    // Must follow the check above, since print() dereferences the database without testing it.
    print(drawing, arguments.entities);
    return 0;
}
