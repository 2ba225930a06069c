// The common tokenizer interface and the choice between ASCII and binary.
#include "dxf/Tokenizer.h"

#include "Tokenizers.h"

#include <cstring>

namespace dxf {

static bool startsWith(const InputBuffer& input, std::string_view prefix)
{
    const auto have = static_cast<std::size_t>(input.end() - input.begin());
    return have >= prefix.size() && std::memcmp(input.begin(), prefix.data(), prefix.size()) == 0;
}

// A DWG drawing starts with its version string ("AC1015") followed by binary data.
static bool looksLikeDwg(const InputBuffer& input)
{
    const char* p = input.begin();
    if (input.end() - p < 8 || p[0] != 'A' || p[1] != 'C')
        return false;
    for (int i = 2; i < 6; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
    }
    return static_cast<unsigned char>(p[6]) < 0x20 && p[6] != '\r' && p[6] != '\n';
}

std::unique_ptr<Tokenizer> makeTokenizer(InputBuffer& input, Warnings& warnings)
{
    static constexpr std::string_view kBinaryPrefix = "AutoCAD Binary DXF";
    const char* keep = input.begin();
    while (input.end() - input.begin() < 64 && input.fill(keep)) {
    }
    bool blank = true;
    for (const char* p = input.begin(); p != input.end() && blank; ++p)
        blank = *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n';
    if (blank && input.end() - input.begin() < 64)
        throw ReadFailure(PositionKind::None, 0, "the file is empty");
    if (startsWith(input, detail::BinaryTokenizer::kSentinel))
        return std::make_unique<detail::BinaryTokenizer>(input, warnings);
    if (startsWith(input, kBinaryPrefix)) {
        // Seen when git or an FTP client converted line ends (dxfrs-diamond-bin-crlf-damaged).
        throw ReadFailure(PositionKind::Offset, kBinaryPrefix.size(),
                          "damaged binary DXF sentinel: \"\\r\\n\\x1a\\0\" expected after "
                          "\"AutoCAD Binary DXF\" (was the file converted as text?)");
    }
    if (startsWith(input, "\xFF\xFE") || startsWith(input, "\xFE\xFF")) {
        // Text editors on Windows save "Unicode" as UTF-16; DXF is a text of single bytes.
        throw ReadFailure(PositionKind::None, 0,
                          "the file is UTF-16 text (it starts with a UTF-16 byte-order mark), "
                          "not DXF: save it again as ASCII or UTF-8 text");
    }
    if (looksLikeDwg(input))
        throw ReadFailure(PositionKind::None, 0, "this is a DWG drawing, not DXF");
    // Drawings travel packed, and a packed one may keep the drawing's name.
    if (startsWith(input, "PK\x03\x04"))
        throw ReadFailure(PositionKind::None, 0,
                          "the file is a ZIP archive, not DXF: unpack the drawing from it first");
    if (startsWith(input, "\x1F\x8B"))
        throw ReadFailure(PositionKind::None, 0,
                          "the file is gzip-compressed, not DXF: unpack it first (gunzip)");
    return std::make_unique<detail::AsciiTokenizer>(input, warnings);
}

} // namespace dxf
