// libFuzzer entry for the points path end to end: any bytes that read as a drawing are picked
// with ALL through the module's own pick, collected into the point table and formatted as export
// lines, without a crash, a leak or a hang.
#include "DrawingCollection.h"
#include "dxf/Reader.h"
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
        DrawingCollection collection(database);
        if (PickPointsAndTexts(ids))
            collection.CollectPoints(ids);
        const CString delimiter(_T(";"));
        std::string lines;
        for (int i = 0; i < collection.GetPointCount(); ++i)
            AppendPointLine(*collection.GetPoint(i), delimiter, lines);
        if (collection.GetPointCount() > 0 && lines.empty())
            __builtin_trap(); // every line holds at least its four delimiters
    }
    cad::setWorkingDatabase(nullptr);
    cad::setInputSource(nullptr);
    cad::setPrintSink(nullptr);
    return 0;
}
