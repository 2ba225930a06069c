// Code-page conversion through iconv, UTF-8 validation and the \U+ / \M+ escapes.
#include "dxf/Encoding.h"

#include "AsciiText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <iconv.h>

namespace dxf {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// An empty text is not a number here, so iconvName() does not turn a bare "DOS" or "ANSI_" into a
// code page name.
bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Writes the shortest UTF-8 form of cp: U+03C8 gives 0xC0 | 0x0F and 0x80 | 0x08, the bytes CF 88.
// Surrogates and values above U+10FFFF are not checked here, so the caller has to keep them out.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads exactly four hex digits at that place. The end pointer is compared because from_chars
// stops quietly at the first other character: "12G4" would otherwise pass as 0x12. On failure
// value may already hold such a partial number, so use it only after true.
bool hex4(std::string_view text, std::size_t at, unsigned& value)
{
    if (at + 4 > text.size())
        return false;
    const char* begin = text.data() + at;
    const auto [end, ec] = std::from_chars(begin, begin + 4, value, 16);
    return ec == std::errc() && end == begin + 4;
}

// The code pages of the \M+n escape: 1 Japanese, 2 traditional Chinese, 3 Korean (Wansung),
// 4 Korean (Johab), 5 simplified Chinese.
constexpr std::array<const char*, 6> kMifCodepages = {nullptr, "CP932", "CP950",
                                                      "CP949", "JOHAB", "CP936"};

} // namespace

// Maps a drawing's code page name, in any letter case, to the name iconv takes: "ansi_1252"
// becomes "CP1252", "dos850" becomes "CP850". An empty result means the name is not recognised. A
// name returned is no promise that iconv can open it, which callers must test themselves.
std::string iconvName(std::string_view dwgCodepage)
{
    const std::string name = asciiUpper(dwgCodepage);
    if (name.rfind("ANSI_", 0) == 0 && allDigits(name.substr(5))) {
        const std::string number = name.substr(5);
        // Johab is the one ANSI number that is not passed on in the CP form.
        return number == "1361" ? "JOHAB" : "CP" + number;
    }
    if (name.rfind("DOS", 0) == 0 && allDigits(name.substr(3)))
        return "CP" + name.substr(3);
    if (name == "MAC-ROMAN" || name == "MACINTOSH")
        return "MACINTOSH";
    if (name == "UTF-8" || name == "UTF8")
        return "UTF-8";
    if (name.rfind("ISO8859-", 0) == 0 && allDigits(name.substr(8)))
        return "ISO-8859-" + name.substr(8);
    if (name == "BIG5" || name == "GB2312" || name == "JOHAB")
        return name;
    if (name == "KSC5601")
        return "CP949";
    // Some writers declare ASCII and still write Western European bytes.
    if (name == "ASCII")
        return "CP1252";
    return {};
}

// Opens a converter just to see whether this platform's iconv has the code page, and closes it at
// once.
bool isKnownCodepage(std::string_view dwgCodepage)
{
    const std::string name = iconvName(dwgCodepage);
    if (name.empty())
        return false;
    iconv_t handle = iconv_open("UTF-8", name.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(handle);
    return true;
}

// The names are filtered through isKnownCodepage(), so the list shows what the iconv in use can
// really open and may differ between platforms.
std::string knownCodepageList()
{
    static constexpr const char* kNames[] = {
        "ANSI_874",  "ANSI_932",  "ANSI_936",  "ANSI_949",   "ANSI_950",  "ANSI_1250", "ANSI_1251",
        "ANSI_1252", "ANSI_1253", "ANSI_1254", "ANSI_1255",  "ANSI_1256", "ANSI_1257", "ANSI_1258",
        "ANSI_1361", "DOS437",    "DOS850",    "DOS852",     "DOS855",    "DOS857",    "DOS860",
        "DOS861",    "DOS863",    "DOS864",    "DOS865",     "DOS866",    "DOS869",    "DOS932",
        "MACINTOSH", "BIG5",      "GB2312",    "KSC5601",    "JOHAB",     "ISO8859-1", "ISO8859-2",
        "ISO8859-5", "ISO8859-7", "ISO8859-9", "ISO8859-15", "UTF-8"};
    std::string list;
    for (const char* name : kNames) {
        if (isKnownCodepage(name))
            list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

// True from AC1021 on, where decode() takes the text as UTF-8 instead of using a code page. Only
// the part before the first blank or tab counts, and it must be "AC" and four digits: "AC1021"
// gives 1021 and true, "AC1015" gives false.
bool isUnicodeVersion(std::string_view acadver)
{
    acadver = acadver.substr(0, acadver.find_first_of(" \t"));
    if (acadver.size() != 6 || acadver.substr(0, 2) != "AC" || !allDigits(acadver.substr(2)))
        return false; // "AC2.10" and other pre-R10 strings
    int number = 0;
    std::from_chars(acadver.data() + 2, acadver.data() + 6, number);
    return number >= 1021;
}

// Owns the iconv descriptors: main for the drawing's code page, and mif for the \M+n escapes,
// indexed by n. The value -1 marks a descriptor that is not open, as iconv_open itself returns it
// on failure.
struct TextDecoder::Converter
{
    iconv_t main = reinterpret_cast<iconv_t>(-1);
    std::array<iconv_t, kMifCodepages.size()> mif{};

    // Value initialisation leaves zeros, which are not the "not open" mark, so the array is filled
    // with -1 before anyone tests or closes it.
    Converter() { mif.fill(reinterpret_cast<iconv_t>(-1)); }
    ~Converter()
    {
        close(main);
        for (iconv_t& handle : mif)
            close(handle);
    }
    // Resets the handle after closing it, so that a second call on the same handle does nothing.
    static void close(iconv_t& handle)
    {
        if (handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle);
        handle = reinterpret_cast<iconv_t>(-1);
    }
};

TextDecoder::TextDecoder() : m_converter(std::make_unique<Converter>())
{
    // Gives convert() a working code page before configure() is called.
    m_converter->main = iconv_open("UTF-8", "CP1252");
}

// Defined here, where Converter is a complete type, because the unique_ptr has to delete it.
TextDecoder::~TextDecoder() = default;

// Chooses the code page for decode(): the declared one, else the fallback, else CP1252. A missing
// declaration and an unusable one give different warnings, and the latter quotes the name at its
// place in the drawing.
void TextDecoder::configure(std::string_view acadver, std::string_view codepage,
                            std::string_view fallback, Warnings& warnings, bool forced,
                            PositionKind where, std::uint64_t position)
{
    m_unicode = isUnicodeVersion(acadver);
    m_forced = forced;
    // Unicode drawings need no code page, so the converter and m_codepage stay as they were.
    if (m_unicode)
        return;
    std::string chosen(codepage);
    if (codepage.empty()) {
        warnings.add(Warning::UndeclaredCodepage);
        chosen = fallback;
    }
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
    const std::string name = iconvName(chosen);
    if (!name.empty())
        handle = iconv_open("UTF-8", name.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        // An undeclared code page has had its warning above, so only a declared name is reported
        // here.
        if (!codepage.empty())
            warnings.add(Warning::UnknownCodepage, where, position, 1, quoted(codepage));
        chosen = fallback;
        const std::string fallbackName = iconvName(fallback);
        handle = iconv_open("UTF-8", fallbackName.empty() ? "CP1252" : fallbackName.c_str());
        // The fallback's name was recognised but iconv cannot open it, so CP1252 is the last
        // resort and is recorded as such.
        if (handle == reinterpret_cast<iconv_t>(-1)) {
            chosen = "ANSI_1252";
            handle = iconv_open("UTF-8", "CP1252");
        }
    }
    // The old descriptor is closed only now, once its replacement has been chosen.
    Converter::close(m_converter->main);
    m_converter->main = handle;
    m_codepage = chosen;
}

// Appends raw to out as UTF-8 and returns how many bytes were replaced by U+FFFD. The input is
// taken in rounds of one output buffer, so its length is not limited by the buffer.
std::size_t TextDecoder::convert(std::string_view raw, std::string& out)
{
    iconv_t handle = m_converter->main;
    // Puts the shared descriptor back in its initial state, so that nothing from the text before
    // affects this one.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::size_t replaced = 0;
    char* in = const_cast<char*>(raw.data());
    std::size_t inLeft = raw.size();
    std::array<char, 1024> buffer;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        // Whatever was converted before a stop is kept, also when iconv reports an error, since in
        // and inLeft have already moved past it.
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        if (result != static_cast<std::size_t>(-1))
            continue;
        // The buffer is full, which is no fault of the text: the next round goes on from in with
        // an empty buffer.
        if (errno == E2BIG)
            continue;
        // EILSEQ (no such character) or EINVAL (a cut multi-byte sequence): one byte is lost.
        out += kReplacement;
        ++replaced;
        ++in;
        --inLeft;
        // Decoding starts afresh at the byte after the lost one, which may begin a good character.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return replaced;
}

// The length of the UTF-8 sequence at raw[i] (1 for ASCII), 0 when it is not valid UTF-8.
static std::size_t utf8Length(std::string_view raw, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(raw[i]);
    if (lead < 0x80)
        return 1;
    // A lead byte from 0x80 to 0xBF is a trail byte out of place and gets length 0.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    char32_t cp = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
    // Checking the length against the end of raw first keeps the loop from reading past a cut
    // sequence.
    bool good = length != 0 && lead < 0xF5 && i + length <= raw.size();
    for (std::size_t k = 1; good && k < length; ++k) {
        const auto trail = static_cast<unsigned char>(raw[i + k]);
        good = (trail & 0xC0) == 0x80;
        cp = (cp << 6) | (trail & 0x3F);
    }
    // The smallest code point for each length, to refuse overlong forms: C0 80 decodes to 0, below
    // 0x80. The next line also refuses surrogates, so ED A0 80, which is 0xD800, is not valid
    // either.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    good = good && cp >= kMin[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    return good ? length : 0;
}

static bool isUtf8(std::string_view raw)
{
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t length = utf8Length(raw, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Copies valid sequences and replaces each bad byte singly. Moving on by one byte keeps good text
// behind a broken lead: E2 28 A1 becomes U+FFFD, "(", U+FFFD and counts 2.
std::size_t TextDecoder::validateUtf8(std::string_view raw, std::string& out) const
{
    std::size_t replaced = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t length = utf8Length(raw, i);
        if (length == 0) {
            out += kReplacement;
            ++replaced;
            ++i;
            continue;
        }
        out.append(raw.substr(i, length));
        i += length;
    }
    return replaced;
}

// Drawings before AC1021 often carry UTF-8 under a code page they declare or leave to the
// default. Where the code page fails and the bytes are valid UTF-8, UTF-8 it is; once one text
// has shown that, later valid UTF-8 texts are not put through the code page at all.
std::size_t TextDecoder::convertOrTakeUtf8(std::string_view raw, Warnings& warnings,
                                           PositionKind where, std::uint64_t position)
{
    // This test depends on the texts decoded before, so the order of decode() calls can change a
    // result.
    if (m_sawUtf8 && isUtf8(raw)) {
        m_out.assign(raw);
        warnings.add(Warning::Utf8Text, where, position);
        return 0;
    }
    const std::size_t replaced = convert(raw, m_out);
    // A forced code page keeps its output, replacements included. Otherwise bytes such as C3 81
    // under CP1252, where 81 has no character, count as one failure and are then taken as the
    // UTF-8 they form.
    if (replaced == 0 || m_forced || !isUtf8(raw))
        return replaced;
    m_sawUtf8 = true;
    // Overwrites the failed conversion, and 0 is returned because no byte was lost after all.
    m_out.assign(raw);
    warnings.add(Warning::Utf8Text, where, position);
    return 0;
}

// Rewrites text with its \U+XXXX and \M+nXXXX escapes as UTF-8 and returns the number of
// replacements. Anything that does not have the full form of an escape is copied as it stands,
// backslash included.
std::size_t TextDecoder::resolveEscapes(std::string& text)
{
    if (text.find('\\') == std::string::npos)
        return 0;
    std::size_t replaced = 0;
    m_work.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned value = 0;
        const bool escape = text[i] == '\\' && i + 2 < text.size() && text[i + 2] == '+';
        const char kind = escape ? static_cast<char>(text[i + 1] & ~0x20) : 0;
        if (kind == 'U' && hex4(text, i + 3, value)) {
            i += 7;
            unsigned low = 0;
            // A high surrogate is joined only with a low one in the escape directly after it.
            // "\U+D83D\U+DE00" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If the next escape
            // does not fit, it is not consumed and is read on its own in the next round.
            if (value >= 0xD800 && value <= 0xDBFF && i + 7 <= text.size() && text[i] == '\\' &&
                (text[i + 1] & ~0x20) == 'U' && text[i + 2] == '+' && hex4(text, i + 3, low) &&
                low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                i += 7;
            }
            // A surrogate left without its partner has no UTF-8 form, and U+0000 would put a NUL
            // into the text.
            if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
                m_work += kReplacement;
                ++replaced;
            } else {
                appendUtf8(m_work, value);
            }
            continue;
        }
        if (kind == 'M' && i + 8 <= text.size() && text[i + 3] >= '1' && text[i + 3] <= '5' &&
            hex4(text, i + 4, value)) {
            // Opened at the first use of its digit and kept for later texts. The range test above
            // keeps the index within 1 to 5, so the null name at index 0 is never used.
            iconv_t& handle = m_converter->mif[static_cast<std::size_t>(text[i + 3] - '0')];
            if (handle == reinterpret_cast<iconv_t>(-1))
                handle =
                    iconv_open("UTF-8", kMifCodepages[static_cast<std::size_t>(text[i + 3] - '0')]);
            // The four digits are the two bytes of one character, high byte first: "\M+182A0"
            // passes 82 A0 to CP932.
            char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
            char* in = bytes;
            std::size_t inLeft = 2;
            char buffer[8];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            if (handle != reinterpret_cast<iconv_t>(-1) &&
                iconv(handle, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                inLeft == 0) {
                m_work.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            } else {
                m_work += kReplacement;
                ++replaced;
            }
            i += 8;
            continue;
        }
        m_work += text[i++];
    }
    // Swapping keeps the old buffer in m_work for the next call.
    text.swap(m_work);
    return replaced;
}

// True if no step of decode() could change raw: there is no high byte to convert, no backslash to
// start an escape and no NUL to replace.
bool TextDecoder::passesUnchanged(std::string_view raw)
{
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

// A NUL byte would end the text for everyone who reads it as a C string (the module, a layer
// name's lookup) and silently drop what follows: it becomes U+FFFD, as \U+0000 does.
static std::size_t replaceNuls(std::string& text)
{
    if (text.find('\0') == std::string::npos)
        return 0;
    std::size_t replaced = 0;
    std::string out;
    out.reserve(text.size() + 2 * kReplacement.size());
    for (const char c : text) {
        if (c != '\0') {
            out += c;
            continue;
        }
        out += kReplacement;
        ++replaced;
    }
    text.swap(out);
    return replaced;
}

// Returns raw itself when nothing needs changing, else a view of m_out, which the next decode()
// that has work to do overwrites. A caller that keeps the text longer must copy it.
std::string_view TextDecoder::decode(std::string_view raw, Warnings& warnings, PositionKind where,
                                     std::uint64_t position)
{
    if (passesUnchanged(raw))
        return raw;
    m_out.clear();
    std::size_t replaced = 0;
    // Pure ASCII gets here only for a backslash or a NUL, so it skips the conversion.
    const bool ascii = std::none_of(raw.begin(), raw.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii)
        m_out.assign(raw);
    else if (m_unicode)
        replaced = validateUtf8(raw, m_out);
    else
        replaced = convertOrTakeUtf8(raw, warnings, where, position);
    replaced += replaceNuls(m_out);
    // Escapes are resolved after the conversion: in Shift-JIS a trail byte may be 0x5C, which
    // is a backslash only once it stands alone (inkscape-test2_r12).
    replaced += resolveEscapes(m_out);
    // Replacements from all three steps are reported as one warning with their sum.
    if (replaced != 0)
        warnings.add(Warning::ReplacedBytes, where, position, replaced);
    return m_out;
}

} // namespace dxf
