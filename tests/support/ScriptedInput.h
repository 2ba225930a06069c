// Answers the prompts of an in-process pick with lines given in advance, as a user would type
// them; past the last line it answers with the end of the input (Esc).
#pragma once

#include <cad/Host.h>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ScriptedInput final : public cad::InputSource
{
public:
    explicit ScriptedInput(std::deque<std::string> lines) : m_lines(std::move(lines)) {}

    std::optional<std::string> readLine(std::string_view prompt) override
    {
        m_prompts.emplace_back(prompt);
        m_transcript += prompt;
        if (m_lines.empty())
            return std::nullopt;
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        m_transcript += line + "\n";
        return line;
    }

    // The prompts asked, in order.
    const std::vector<std::string>& prompts() const { return m_prompts; }
    // Each prompt followed by the line that answered it, as a command line shows them.
    const std::string& transcript() const { return m_transcript; }

private:
    std::deque<std::string> m_lines;
    std::vector<std::string> m_prompts;
    std::string m_transcript;
};

} // namespace testsupport
