// Batch mode's transcript: everything the command line shows, written to standard output
// as it happens (flushed at once, so that a crash report follows the last line shown).
#pragma once

#include <cstdio>
#include <string_view>

namespace cadhost {

class Transcript
{
public:
    explicit Transcript(std::FILE* out = stdout) : m_out(out) {}

    void write(std::string_view text);
    // Ends the current line if the last text written did not.
    void endLine();
    bool atLineStart() const { return m_atLineStart; }

private:
    std::FILE* m_out;
    bool m_atLineStart = true;
};

} // namespace cadhost
