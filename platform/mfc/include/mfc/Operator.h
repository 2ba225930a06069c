// Dialog operator lines: scripted actions on the innermost open dialog, message box, popup menu
// or file chooser, going through the same widgets and message maps as a person's input.
// The lines and the @dump format are documented in README.md ("Dialog operator lines and @dump").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <windows.h>

namespace mfc {

struct OperatorResult
{
    bool ok = true;
    std::string error;  // why the line cannot be applied, when !ok
    std::string report; // the lines a checking line (@tally) gives for the run report
    explicit operator bool() const { return ok; }
};

// How many modal things are open (ended ones no longer count).
WIN32_API int modalDepth();

// Applies one line: "@click 201", "@type 204 ;", "@select 206 Punkte", "@row 2", "@row none",
// "@rclick 213", "@menu 32771", "@menu none", "@header 2", "@file PATH", "@file cancel",
// "@answer ok|yes|no|cancel|retry|abort|ignore", "@close", "@shot PATH", "@dump"; and the lines
// that check: "@expect dialog 100", "@expect 201 enabled", "@expect 1001 rows 3",
// "@expect 1001 filled 0,2,3", "@tally 1001".
WIN32_API OperatorResult applyOperatorLine(std::string_view line);

// A string in double quotes as @dump writes it: \\, \", \n, \t and \r escaped.
WIN32_API std::string dumpQuoted(std::string_view text);

// Esc on the innermost modal thing (used at the end of input).
WIN32_API void cancelInnermostModal();

// Where message-box texts (printed when a box opens) and @dump output go: the batch
// transcript. Without a sink (window mode) they go nowhere, as a person reads the box itself.
WIN32_API void setTranscript(std::function<void(std::string_view)> sink);
WIN32_API void writeTranscript(std::string_view text);

} // namespace mfc
