// Every drawing of the corpus (../shared/dxf-corpus) is read, or refused with the expected
// message where its MANIFEST says it is broken, and its entity counts match the MANIFEST.
#include "dxf/Reader.h"

#include <cad/DatabaseQueries.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

struct ManifestRow
{
    std::string file;
    std::uint64_t points = 0, texts = 0, mtexts = 0, inserts = 0;
};

std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> result;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        result.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return result;
}

// The rows of the "Files" table: | `name` | bytes | source | licence | version | format | EOL |
// code page | POINT | TEXT | MTEXT | INSERT | ...
std::vector<ManifestRow> readManifest(const std::filesystem::path& folder)
{
    std::vector<ManifestRow> rows;
    std::ifstream in(folder / "MANIFEST.md");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0)
            continue;
        const std::vector<std::string> c = cells(line);
        if (c.size() < 13)
            continue;
        ManifestRow row;
        row.file = c[1].substr(1, c[1].size() - 2);
        row.points = std::stoull(c[9]);
        row.texts = std::stoull(c[10]);
        row.mtexts = std::stoull(c[11]);
        row.inserts = std::stoull(c[12]);
        rows.push_back(row);
    }
    return rows;
}

// The drawings the MANIFEST describes as broken, with the reader's message for each after the
// drawing's path.
const std::map<std::string, std::string> kBroken = {
    {"dxfrs-diamond-bin-crlf-damaged.dxf",
     ": byte 18: damaged binary DXF sentinel: \"\\r\\n\\x1a\\0\" "
     "expected after \"AutoCAD Binary DXF\" (was the file converted as text?)"},
};

// Drawings of which the MANIFEST gives what a strict reader finds, and this reader reads more by
// a tolerance: the counts it must find instead.
const std::map<std::string, ManifestRow> kRecovered = {
    // "2 ENTITIES" without "0 SECTION": the section and its MTEXT are read.
    {"gdal-text-malformed.dxf", {"gdal-text-malformed.dxf", 0, 0, 1, 0}},
};

TEST(Corpus, EveryDrawingReadsWithTheManifestCounts)
{
    const std::filesystem::path folder = OSTREL_DXF_CORPUS;
    if (!std::filesystem::exists(folder / "MANIFEST.md"))
        GTEST_SKIP() << "no DXF corpus at " << folder << " (set OSTREL_DXF_CORPUS)";
    const std::vector<ManifestRow> rows = readManifest(folder);
    ASSERT_GE(rows.size(), 50u);
    for (const ManifestRow& listed : rows) {
        SCOPED_TRACE(listed.file);
        const auto recovered = kRecovered.find(listed.file);
        const ManifestRow& row = recovered != kRecovered.end() ? recovered->second : listed;
        const dxf::Drawing drawing = dxf::openDrawing((folder / row.file).string());
        const auto broken = kBroken.find(row.file);
        if (broken != kBroken.end()) {
            EXPECT_FALSE(drawing.ok());
            EXPECT_EQ(drawing.error ? drawing.error->message() : "",
                      (folder / row.file).string() + broken->second);
            continue;
        }
        ASSERT_TRUE(drawing.ok()) << drawing.error->message();
        std::map<std::string, std::uint64_t> counts;
        for (const dxf::EntityCount& count : drawing.entityCounts)
            counts[count.type] += count.count;
        EXPECT_EQ(counts["POINT"], row.points);
        EXPECT_EQ(counts["TEXT"], row.texts);
        EXPECT_EQ(counts["MTEXT"], row.mtexts);
        EXPECT_EQ(counts["INSERT"], row.inserts);
        // What was read as model-space points and texts cannot exceed what the file holds.
        std::uint64_t modelPoints = 0;
        cad::forEachEntity(*drawing.database, cad::Space::Model, [&](const AcDbEntity& entity) {
            modelPoints += std::string_view(entity.isA()->dxfName()) == "POINT" ? 1 : 0;
        });
        EXPECT_LE(modelPoints, row.points);
    }
}

} // namespace
