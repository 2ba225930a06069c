// libFuzzer entry for the points path end to end: any bytes that read as a drawing are picked
// with ALL through the module's own pick, collected into the point table and formatted as export
// lines, without a crash, a leak or a hang.
#include "dxf/Reader.h"
#include "points/PointCollection.h"
#include "points/PointEx.h"
#include "points/PointFile.h"
#include "selection/PointPick.h"

#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <cstddef>
#include <cstdint>
#include <dbents.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The layers come from the drawing itself, so that the fuzzer can reach the pairing: the first
// point's layer holds the points, the first text's the numbers and the last text's the heights.
class FuzzCollection : public CPointCollection
{
public:
    explicit FuzzCollection(const AcDbDatabase& database)
    {
        cad::forEachEntity(database, cad::Space::Model, [this](const AcDbEntity& entity) {
            const CString layer = LayerOf(entity);
            if (AcDbPoint::cast(&entity) && m_layerPoint.IsEmpty()) {
                m_layerPoint = layer;
            } else if (AcDbText::cast(&entity)) {
                if (m_layerNumber.IsEmpty())
                    m_layerNumber = layer;
                m_layerHeight = layer;
            }
        });
    }

private:
    static CString LayerOf(const AcDbEntity& entity)
    {
        const auto* record = AcDbSymbolTableRecord::cast(
            entity.database() ? cad::object(*entity.database(), entity.layerId()) : nullptr);
        return record ? CString(std::string(record->cadName()).c_str()) : CString();
    }
};

// Answers the pick's prompt with ALL and ends it with an empty line.
class PickAll final : public cad::InputSource
{
public:
    std::optional<std::string> readLine(std::string_view) override
    {
        return m_answered++ == 0 ? "ALL" : "";
    }

private:
    int m_answered = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    dxf::Drawing drawing = dxf::readDrawing(bytes, "fuzz.dxf");
    if (!drawing.ok())
        return 0;
    cad::setPrintSink([](std::string_view) {});
    PickAll input;
    cad::setInputSource(&input);
    const AcDbDatabase& database = *drawing.database;
    cad::setWorkingDatabase(std::move(drawing.database));
    {
        AcDbObjectIdArray ids;
        FuzzCollection collection(database);
        if (PickPointsAndTexts(ids))
            collection.CollectPoints(ids);
        std::size_t written = 0;
        CString line;
        for (int i = 0; i < collection.GetPointCount(); ++i) {
            FormatPointLine(*collection.GetPoint(i), _T(";"), line);
            written += line.GetLength();
        }
        if (collection.GetPointCount() > 0 && written == 0)
            __builtin_trap(); // every line holds at least its four delimiters
    }
    cad::setWorkingDatabase(nullptr);
    cad::setInputSource(nullptr);
    cad::setPrintSink(nullptr);
    return 0;
}
