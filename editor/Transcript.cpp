// Writing the batch transcript.
#include "Transcript.h"

namespace cadhost {

void Transcript::write(std::string_view text)
{
    // Empty text has no back() and leaves m_atLineStart as it was.
    if (text.empty())
        return;
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fflush(m_out);
    m_atLineStart = text.back() == '\n';
}

void Transcript::endLine()
{
    // The write sets m_atLineStart, so a repeated call adds no blank line.
    if (!m_atLineStart)
        write("\n");
}

} // namespace cadhost
