// cadhost without --batch: the main window, with the drawing, the modules and the command line.
#pragma once

#include <string>

namespace cadhost {

struct Options;

// Runs the window until it is closed; returns the exit status.
int runWindowMode(const Options& options, int argc, char** argv, const std::string& programDir);

} // namespace cadhost
