// The batch run's report (cadhost --report FILE): one record a line, words, NAME=VALUE pairs and
// double-quoted strings escaped as in @dump, so that a script acts on what the run did (the
// drawing's layers, the files written, list tallies, expectations, the exit status) instead of
// searching the transcript's texts. README.md lists the records.
#pragma once

#include "Result.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;
class AcDbObjectId;

namespace cad {
class ReadingPass;
}

namespace mfc {
struct FileOutcome;
}

namespace cadhost {

class RunReport
{
public:
    // Fails with the reason when the file cannot be created.
    static Result<std::unique_ptr<RunReport>> create(const std::string& path);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // The drawing's layers with the model-space points and texts each holds, and the texts that
    // stand where a point stands in x and y but not in z. Counted on a thread of their own
    // while the run goes on, until something changes the drawing; their lines come before any
    // later record.
    void drawing(const std::string& path, const AcDbDatabase& database);
    void file(const mfc::FileOutcome& outcome);
    void unmet(int lineNumber, std::string_view why);
    // Lines an operator line produced (@tally), as they are.
    void records(std::string_view lines);
    void status(int exitStatus);

private:
    explicit RunReport(std::FILE* out);
    // Writes a record after the drawing's.
    void line(const std::string& record);
    void write(const std::string& record);
    void waitForDrawing();
    void countDrawing(const AcDbDatabase& database, const std::vector<AcDbObjectId>& layers);

    std::FILE* m_out;
    std::unique_ptr<cad::ReadingPass> m_drawingPass;
};

} // namespace cadhost
