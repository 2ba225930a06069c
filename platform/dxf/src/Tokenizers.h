// The two tokenizers: ASCII lines and binary records. Private to the reader.
#pragma once

#include "dxf/Tokenizer.h"

namespace dxf::detail {

class AsciiTokenizer final : public Tokenizer
{
public:
    AsciiTokenizer(InputBuffer& input, Warnings& warnings);
    // Reads a stretch cut out of a drawing whose lines end in LF or CRLF, from its first byte
    // on; lines are counted from 1 within it.
    struct Stretch
    {
    };
    AsciiTokenizer(InputBuffer& input, Warnings& warnings, Stretch);

    PositionKind positionKind() const override { return PositionKind::Line; }
    // A stretch's lines go on those before it: its line 0 is a real line of the file.
    std::uint64_t endPosition() const override { return m_line == 0 && m_wholeFile ? 1 : m_line; }
    bool hasMoreData() override;

    // Whether lines end in LF or CRLF, as against CR alone.
    bool endsLinesWithLineFeed() const { return m_eol == '\n'; }
    // Where reading goes on: the offset in the input of the next pair (the unread one
    // included) and the number of lines before it.
    struct Place
    {
        std::uint64_t offset = 0;
        std::uint64_t line = 0;
    };
    Place nextPlace() const;
    // Where the next byte is read: past the pair last read, unread or not.
    Place readPlace() const { return {m_input.offsetOf(m_pos), m_line}; }
    // Goes on at pos, lines after line being counted from line + 1; nothing is unread.
    void restartAt(const char* pos, std::uint64_t line);
    // The same, with unread the pair before pos, which began at unreadAt: it is handed out
    // first, as it was read already (its oddities counted).
    void restartAt(const char* pos, std::uint64_t line, const Group& unread, Place unreadAt);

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
    Place m_pairStart;       // of the pair last read
    bool m_wholeFile = true; // not a stretch, whose first line is not the file's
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
