// Turning the drawing's string values into UTF-8: the code page of $DWGCODEPAGE before AC1021,
// UTF-8 from AC1021, and the \U+XXXX and \M+nXXXX escapes of either.
#pragma once

#include "dxf/Warnings.h"

#include <memory>
#include <string>
#include <string_view>

namespace dxf {

// The iconv name for a $DWGCODEPAGE value ("ANSI_1252" -> "CP1252"), empty if unknown.
std::string iconvName(std::string_view dwgCodepage);
// Whether this system converts from the code page of a $DWGCODEPAGE name.
bool isKnownCodepage(std::string_view dwgCodepage);
// The $DWGCODEPAGE names this system converts from, comma-separated, for messages.
std::string knownCodepageList();
// Whether a $ACADVER value means UTF-8 strings (AC1021 and later).
bool isUnicodeVersion(std::string_view acadver);

class TextDecoder
{
public:
    TextDecoder();
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Chooses the encoding. An empty codepage means none was declared; then, and when the
    // declared one is unknown, fallback (a $DWGCODEPAGE name) is used and a warning counted.
    // A forced code page is the user's: texts are never read as UTF-8 in its place. where and
    // position tell where the drawing declares codepage, for the warning.
    void configure(std::string_view acadver, std::string_view codepage, std::string_view fallback,
                   Warnings& warnings, bool forced = false, PositionKind where = PositionKind::None,
                   std::uint64_t position = 0);

    // The UTF-8 form of a raw value. Before AC1021, a text the code page cannot read that is
    // valid UTF-8 is taken as UTF-8 (counted), and so is every valid UTF-8 text after it. Else
    // bytes that cannot be converted become U+FFFD and are counted. The result is valid until the
    // next call.
    std::string_view decode(std::string_view raw, Warnings& warnings, PositionKind where,
                            std::uint64_t position);

    const std::string& codepage() const { return m_codepage; }

    // Whether decode gives raw back unchanged, counting nothing, whatever the encoding and
    // whatever was decoded before: plain ASCII without escapes.
    static bool passesUnchanged(std::string_view raw);

private:
    struct Converter;
    std::size_t convert(std::string_view raw, std::string& out);
    std::size_t validateUtf8(std::string_view raw, std::string& out) const;
    std::size_t convertOrTakeUtf8(std::string_view raw, Warnings& warnings, PositionKind where,
                                  std::uint64_t position);
    std::size_t resolveEscapes(std::string& text);

    std::unique_ptr<Converter> m_converter;
    bool m_unicode = false;
    bool m_forced = false;
    bool m_sawUtf8 = false; // a text was valid UTF-8 that the code page could not read
    std::string m_codepage = "ANSI_1252";
    std::string m_work;
    std::string m_out;
};

} // namespace dxf
