// dxfinfo: shows what the reader takes from a DXF drawing: header values, layers, entity counts
// and, with --entities, the model-space points and texts.
#include "dxf/Encoding.h"
#include "dxf/Reader.h"

#include <cad/DatabaseQueries.h>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dbents.h>
#include <string>
#include <string_view>

namespace {

void usage(std::FILE* out)
{
    std::fputs("usage: dxfinfo [--entities] [--codepage NAME] DRAWING\n"
               "Shows what the DXF reader takes from DRAWING: version, code page, units, layers,\n"
               "and how many entities of each type each layer holds.\n"
               "\n"
               "  --entities       also one tab-separated line per model-space entity\n"
               "  --codepage NAME  read a drawing before AC1021 in this code page, whatever it\n"
               "                   declares ($DWGCODEPAGE names: ANSI_1252, ANSI_1251, ANSI_932)\n"
               "  -h, --help       this text\n"
               "\n"
               "Exit status: 0 read; 1 bad options; 2 the drawing cannot be read.\n"
               "Reader warnings (tolerated oddities) go to standard error.\n"
               "Example: dxfinfo --codepage ANSI_1251 survey.dxf\n",
               out);
}

std::string number(double value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string point(const AcGePoint3d& p)
{
    return number(p.x) + '\t' + number(p.y) + '\t' + number(p.z);
}

std::string escaped(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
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

std::string_view nameOf(const AcDbDatabase& database, AcDbObjectId id)
{
    const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id));
    return record ? record->cadName() : std::string_view();
}

std::string entityLine(const AcDbDatabase& database, const AcDbEntity& entity)
{
    char handle[24] = "";
    if (!entity.handle().isNull())
        entity.handle().getIntoAsciiBuffer(handle);
    const char* type = entity.isA()->dxfName() ? entity.isA()->dxfName() : entity.isA()->name();
    std::string line =
        std::string(type) + '\t' + std::string(nameOf(database, entity.layerId())) + '\t' + handle;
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
    if (const_cast<AcDbDatabase&>(database).getLayerTable(table) == Acad::eOk) {
        for (const AcDbObjectId id : table->cadRecordIds())
            std::printf("layer %s\n", std::string(nameOf(database, id)).c_str());
        table->close();
    }
    for (const dxf::EntityCount& count : drawing.entityCounts) {
        std::printf("count %s %s %llu\n", count.type.c_str(), count.layer.c_str(),
                    static_cast<unsigned long long>(count.count));
    }
    if (!entities)
        return;
    cad::forEachEntity(database, cad::Space::Model, [&database](const AcDbEntity& entity) {
        const std::string line = entityLine(database, entity);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
}

} // namespace

int main(int argc, char** argv)
{
    bool entities = false;
    dxf::ReadOptions options;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--entities") {
            entities = true;
        } else if (arg == "--codepage" && i + 1 < argc) {
            options.codepage = argv[++i];
            if (!dxf::isKnownCodepage(options.codepage)) {
                std::fprintf(stderr, "dxfinfo: unknown code page \"%s\"; known: %s\n",
                             options.codepage.c_str(), dxf::knownCodepageList().c_str());
                return 1;
            }
        } else if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "dxfinfo: unknown option %s\n", argv[i]);
            usage(stderr);
            return 1;
        } else if (!path) {
            path = argv[i];
        } else {
            usage(stderr);
            return 1;
        }
    }
    if (!path) {
        usage(stderr);
        return 1;
    }
    const dxf::Drawing drawing = dxf::openDrawing(path, options);
    for (const std::string& line : drawing.warnings.summary())
        std::fprintf(stderr, "%s: warning: %s\n", path, line.c_str());
    if (!drawing.ok()) {
        std::fprintf(stderr, "%s\n", drawing.error->message().c_str());
        return 2;
    }
    print(drawing, entities);
    return 0;
}
