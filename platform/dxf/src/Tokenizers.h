// The two tokenizers: ASCII lines and binary records. Private to the reader.
#pragma once

#include "dxf/Tokenizer.h"

namespace dxf::detail {

class AsciiTokenizer final : public Tokenizer
{
public:
    AsciiTokenizer(InputBuffer& input, Warnings& warnings);

    PositionKind positionKind() const override { return PositionKind::Line; }
    std::uint64_t endPosition() const override { return m_line == 0 ? 1 : m_line; }
    bool hasMoreData() override;

protected:
    bool readPair(Group& group) override;

private:
    [[gnu::noinline]] bool readPairSlowly(Group& group);
    bool readLine(std::string_view& line);
    int parseCode(std::string_view line) const;

    InputBuffer& m_input;
    Warnings& m_warnings;
    const char* m_pos;
    std::uint64_t m_line = 0;
    char m_eol = '\n';
};

class BinaryTokenizer final : public Tokenizer
{
public:
    static constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

    BinaryTokenizer(InputBuffer& input, Warnings& warnings);

    PositionKind positionKind() const override { return PositionKind::Offset; }
    std::uint64_t endPosition() const override { return m_input.offsetOf(m_pos); }
    bool hasMoreData() override;
    bool skipToSectionEnd() override;

protected:
    bool readPair(Group& group) override;

private:
    bool ensure(std::size_t n);
    int readCode(std::uint64_t at);
    std::string_view readString(std::uint64_t at, int code);
    [[noreturn]] void truncated(std::uint64_t at, int code) const;

    InputBuffer& m_input;
    const char* m_pos;
    bool m_twoByteCodes = true;
};

} // namespace dxf::detail
