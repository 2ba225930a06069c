// cadhost's command-line options: what to open, what to load, and how to run.
#pragma once

#include "Result.h"

#include <optional>
#include <string>
#include <vector>

namespace cadhost {

struct Options
{
    bool batch = false;
    std::optional<std::string> script; // batch input; standard input when absent
    std::vector<std::string> modules;  // --load, in the order given
    std::optional<std::string> profileDir;
    std::optional<std::string> windowsVersion; // "MAJOR.MINOR", optionally ",nt" / ",windows"
    std::optional<std::string> codepage;       // the drawing's code page, whatever it declares
    std::optional<unsigned> threads;           // that read the drawing's ENTITIES section
    std::optional<std::string> report;         // batch: the file of the run report
    std::optional<std::string> drawing;
    bool help = false;
};

// A command line that cannot be used; the text says which argument and why. A bad value of a
// known option already says what it takes, so the usage would only bury it.
struct OptionError
{
    std::string message;
    bool withUsage = true;
};

Result<Options, OptionError> parseOptions(const std::vector<std::string>& args);

// The usage line printed after an option error.
const char* usageText();
// The whole help: every option, the exit statuses, an example.
const char* helpText();

} // namespace cadhost
