// Neutral records and the locale-free parsing of their values.
#include "dxf/Record.h"

#include "AsciiText.h"
#include "Words.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dxf {

namespace {

constexpr std::uint64_t kEightZeros = 0x3030303030303030ull; // "00000000"

// The number that eight ASCII digits spell, the first in the lowest byte; false unless all eight
// are digits. A byte that is no digit fails the test of its own nibbles, whatever it carries
// into the next byte.
[[gnu::always_inline]] inline bool eightDigits(std::uint64_t word, std::uint64_t& value)
{
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
    if (((word & kHighNibbles) | (((word + 0x0606060606060606ull) & kHighNibbles) >> 4)) !=
        0x3333333333333333ull)
        return false;
    word -= kEightZeros;
    word = word * 10 + (word >> 8); // each byte: the pair of digits that ends in it
    value = (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
             (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
            32;
    return true;
}

// The digits of a decimal of 9 to 16 bytes at p with at most seven digits before its point and
// eight after it, the form of most coordinates ("2600000.125"), read eight at a time from its
// first and its last eight bytes: mantissa is all its digits, fraction how many follow the
// point. False when the text has not that form; the digit loops then decide.
[[gnu::always_inline]] inline bool longDecimalDigits(const char* p, std::size_t n,
                                                     std::uint64_t& mantissa, std::size_t& fraction)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, p, sizeof head);
    std::memcpy(&tail, p + n - 8, sizeof tail);
    const std::uint64_t x = head ^ (kOnes * '.');
    const std::uint64_t points = (x - kOnes) & ~x & (kOnes * 0x80); // the lowest one is exact
    if (points == 0)
        return false;
    const std::size_t integer = static_cast<std::size_t>(std::countr_zero(points)) >> 3;
    fraction = n - integer - 1;
    if (fraction > 8 || integer + fraction > 15)
        return false;
    // Each side's digits as eight digits, behind leading '0's.
    const std::uint64_t integerWord =
        ((head << (56 - 8 * integer)) << 8) | (kEightZeros >> (8 * integer));
    const std::uint64_t fractionBytes = ~std::uint64_t(0) << (64 - 8 * fraction);
    const std::uint64_t fractionWord = (tail & fractionBytes) | (kEightZeros & ~fractionBytes);
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    if (!eightDigits(integerWord, before) || !eightDigits(fractionWord, after))
        return false;
    static constexpr std::uint64_t kScales[] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};
    mantissa = before * kScales[fraction] + after;
    return true;
}

} // namespace

// Plain decimals of up to 15 digits ("2600000.125", "-0.5"), the bulk of any drawing, are
// converted exactly with one division: both operands are exact doubles, so the quotient is the
// correctly rounded value. Everything else goes through std::from_chars.
static bool parseSimpleDecimal(std::string_view text, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    const auto length = static_cast<std::size_t>(end - p);
    if (length > 16)
        return false; // too many digits for an exact mantissa
    std::uint64_t mantissa = 0;
    std::size_t fraction = 0;
    if (length < 9 || !longDecimalDigits(p, length, mantissa, fraction)) {
        // A loop for the digits before the point and one for those after it, so that no digit
        // is also tested for being the point.
        const auto digitAt = [](const char* at) { return static_cast<unsigned>(*at - '0'); };
        mantissa = 0;
        for (; p != end && digitAt(p) < 10u; ++p)
            mantissa = mantissa * 10 + digitAt(p);
        fraction = 0;
        const bool point = p != end;
        if (point) {
            if (*p != '.')
                return false;
            const char* fractionStart = ++p;
            for (; p != end && digitAt(p) < 10u; ++p)
                mantissa = mantissa * 10 + digitAt(p);
            if (p != end)
                return false;
            fraction = static_cast<std::size_t>(p - fractionStart);
        }
        const std::size_t digits = length - (point ? 1 : 0);
        if (digits == 0 || digits > 15)
            return false;
    }
    const double magnitude = static_cast<double>(mantissa) / kPowers[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

// Whether a number that from_chars found out of range is one too close to zero for a double.
static bool underflows(std::string_view number)
{
    const std::size_t exponent = number.find_first_of("eE");
    return exponent != std::string_view::npos && exponent + 1 < number.size() &&
           number[exponent + 1] == '-';
}

// A number's digits as from_chars takes them: without the blanks around it (" 0.00",
// "-103.125 " come from Inkscape's R12 writer and ezdxf-recover01) and a leading '+'.
static std::string_view numberText(std::string_view text)
{
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

// Apart, so that the plain decimals' way in and out of parseReal stays short.
[[gnu::noinline]] static bool parseOtherReal(std::string_view text, double& value)
{
    text = numberText(text);
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return false;
    if (ec == std::errc::result_out_of_range && underflows(text)) {
        value = text.front() == '-' ? -0.0 : 0.0; // "1e-400" is a number, too small to hold
        return true;
    }
    return ec == std::errc() && std::isfinite(value);
}

bool parseReal(std::string_view text, double& value)
{
    return parseSimpleDecimal(text, value) || parseOtherReal(text, value);
}

// "2,5": a coordinate written under a locale with decimal commas.
static bool hasDecimalComma(std::string_view text)
{
    text = trimBlanks(text);
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size())
        return false;
    for (std::size_t i = text.front() == '-' ? 1 : 0; i < text.size(); ++i) {
        if (i != comma && (text[i] < '0' || text[i] > '9'))
            return false;
    }
    return true;
}

// "0.0", "3." or "-2.000": a real with no fraction, where Pro/ENGINEER writes an integer.
static bool integerWrittenAsReal(std::string_view text, std::int64_t& value)
{
    text = trimBlanks(text);
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || !parseInteger(text.substr(0, point), value))
        return false;
    return text.find_first_not_of('0', point + 1) == std::string_view::npos;
}

bool parseInteger(std::string_view text, std::int64_t& value)
{
    text = numberText(text);
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string notANumber(std::string_view text, int code)
{
    // Readers that take "2,5" as 2 draw a wrong drawing; the cause is worth naming.
    return "value " + quoted(text) + " of group " + std::to_string(code) + " is not a number" +
           (hasDecimalComma(text) ? " (the file uses decimal commas)" : "");
}

std::string notAnInteger(std::string_view text, int code)
{
    return "value " + quoted(text) + " of group " + std::to_string(code) + " is not an integer";
}

double realOfText(std::string_view text, int code, PositionKind kind, std::uint64_t valuePosition)
{
    double value = 0;
    if (!parseReal(text, value))
        throw ReadFailure(kind, valuePosition, notANumber(text, code));
    return value;
}

std::int64_t integerOfText(std::string_view text, int code, PositionKind kind,
                           std::uint64_t valuePosition, Warnings* warnings)
{
    std::int64_t value = 0;
    if (parseInteger(text, value))
        return value;
    if (!integerWrittenAsReal(text, value))
        throw ReadFailure(kind, valuePosition, notAnInteger(text, code));
    if (warnings)
        warnings->add(Warning::IntegerWrittenAsReal, kind, valuePosition);
    return value;
}

// The value of a hexadecimal digit, or 16 for any other byte.
static unsigned hexDigit(char c)
{
    if (static_cast<unsigned>(c - '0') < 10u)
        return static_cast<unsigned>(c - '0');
    const unsigned letter = static_cast<unsigned>((c | 0x20) - 'a'); // either case
    return letter < 6u ? letter + 10 : 16;
}

// A loop of its own: every entity has a handle, and from_chars's general bases cost it twice.
bool parseHandle(std::string_view text, std::uint64_t& handle)
{
    text = trimBlanks(text);
    if (text.empty())
        return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        const unsigned digit = hexDigit(c);
        if (digit == 16 || value >> 60 != 0) // not a digit, or more than 64 bits
            return false;
        value = value << 4 | digit;
    }
    handle = value;
    return true;
}

Record::ReadAhead Record::readAhead(int code)
{
    if ((code >= 10 && code < 60) || (code >= 210 && code < 240))
        return ReadAhead::Real;
    if (code >= 60 && code < 100)
        return ReadAhead::Integer;
    return code == 5 ? ReadAhead::Handle : ReadAhead::None;
}

void Record::reset(std::string_view type, std::uint64_t position, PositionKind kind)
{
    if (!same(m_type, type)) // the type mostly repeats, and assign() is a call
        m_type.assign(type);
    m_position = position;
    m_kind = kind;
    for (const RecordGroup& group : groups()) {
        if (group.code >= 0 && group.code < kIndexed)
            m_first[static_cast<std::size_t>(group.code)] = 0;
    }
    m_count = 0;
    m_textSize = 0;
    m_textBase = m_text.get();
    m_ownEnded = false;
}

void Record::assign(std::string_view type, std::uint64_t position,
                    std::span<const RecordGroup> groups, const char* text, std::uint64_t lines)
{
    reset(type, position + lines, PositionKind::Line);
    while (m_groups.size() < groups.size())
        growGroups();
    for (const RecordGroup& group : groups) {
        RecordGroup& copy = m_groups[m_count++];
        copy = group;
        copy.position += lines;
        if (group.code >= 0 && group.code < kIndexed &&
            m_first[static_cast<std::size_t>(group.code)] == 0 && m_count <= 0xffff)
            m_first[static_cast<std::size_t>(group.code)] = static_cast<std::uint16_t>(m_count);
    }
    m_textBase = text;
}

void RecordBatch::append(const Record& record)
{
    const std::string_view text(record.m_textBase, record.m_textSize);
    m_entries.push_back({record.position(), m_groups.size(), record.ownCount(), m_text.size(),
                         record.type().size()});
    for (RecordGroup group : record.groups()) {
        // The reading thread parses the values that builders take from most records; a value
        // that does not parse stays for real() or integer() to refuse with its message.
        if (group.kind == ValueKind::Text) {
            const std::string_view value = record.text(group);
            switch (Record::readAhead(group.code)) {
            case Record::ReadAhead::Real:
                group.parsed = parseReal(value, group.real);
                break;
            case Record::ReadAhead::Integer:
                group.parsed = parseInteger(value, group.integer);
                break;
            case Record::ReadAhead::Handle: {
                std::uint64_t handle = 0;
                group.parsed = parseHandle(value, handle);
                group.integer = static_cast<std::int64_t>(handle);
                break;
            }
            case Record::ReadAhead::None:
                break;
            }
        }
        m_groups.push_back(group);
    }
    m_text.insert(m_text.end(), record.type().begin(), record.type().end());
    m_text.insert(m_text.end(), text.begin(), text.end());
}

void RecordBatch::clear()
{
    m_entries.clear();
    m_groups.clear();
    m_text.clear();
}

void RecordBatch::load(std::size_t index, Record& record, std::uint64_t lines) const
{
    const Entry& entry = m_entries[index];
    const char* text = m_text.data() + entry.text;
    record.assign(std::string_view(text, entry.typeSize), entry.position,
                  std::span(m_groups).subspan(entry.firstGroup, entry.groupCount),
                  text + entry.typeSize, lines);
}

void Record::add(const Group& group)
{
    RecordGroup* added = append(group.code, group.text, group.position);
    if (!added)
        return;
    added->kind = group.kind;
    if (group.kind == ValueKind::Real)
        added->real = group.real;
    else
        added->integer = group.integer;
}

void Record::growGroups()
{
    m_groups.resize(m_groups.empty() ? 64 : m_groups.size() * 2);
}

void Record::growText(std::size_t needed)
{
    if (needed > 0xffffffffu)
        fail("record is larger than 4 GiB");
    std::size_t capacity = m_textCapacity == 0 ? 4096 : m_textCapacity;
    while (capacity < needed)
        capacity *= 2;
    auto grown = std::make_unique<char[]>(capacity);
    if (m_textSize != 0)
        std::memcpy(grown.get(), m_text.get(), m_textSize);
    m_text = std::move(grown);
    m_textBase = m_text.get();
    m_textCapacity = capacity;
}

const RecordGroup* Record::findAmongAll(int code) const
{
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_groups[i].code == code)
            return &m_groups[i];
    }
    return nullptr;
}

std::uint64_t Record::valuePosition(const RecordGroup& group) const
{
    return m_kind == PositionKind::Line ? group.position + 1 : group.position;
}

void Record::fail(const RecordGroup& group, const std::string& cause) const
{
    throw ReadFailure(m_kind, valuePosition(group), cause);
}

void Record::fail(const std::string& cause) const
{
    throw ReadFailure(m_kind, m_position, cause);
}

double Record::realOfAnyKind(const RecordGroup& group) const
{
    switch (group.kind) {
    case ValueKind::Real:
        if (!std::isfinite(group.real))
            break;
        return group.real;
    case ValueKind::Integer:
        return static_cast<double>(group.integer);
    case ValueKind::Text:
        if (group.parsed && readAhead(group.code) == ReadAhead::Real)
            return group.real;
        return realOfText(text(group), group.code, m_kind, valuePosition(group));
    case ValueKind::Chunk:
        break;
    }
    if (group.kind == ValueKind::Real) {
        const char* value = std::isnan(group.real) ? "NaN"
                            : group.real > 0       ? "infinity"
                                                   : "-infinity";
        fail(group, "value " + std::string(value) + " of group " + std::to_string(group.code) +
                        " is not a finite number");
    }
    fail(group, notANumber(text(group), group.code));
}

std::int64_t Record::integer(const RecordGroup& group) const
{
    switch (group.kind) {
    case ValueKind::Integer:
        return group.integer;
    case ValueKind::Real:
        if (group.real == std::trunc(group.real) && std::fabs(group.real) < 9e15)
            return static_cast<std::int64_t>(group.real);
        break;
    case ValueKind::Text:
        if (group.parsed && readAhead(group.code) == ReadAhead::Integer)
            return group.integer;
        return integerOfText(text(group), group.code, m_kind, valuePosition(group), m_warnings);
    case ValueKind::Chunk:
        break;
    }
    fail(group, notAnInteger(text(group), group.code));
}

double Record::realOr(int code, double fallback) const
{
    const RecordGroup* group = find(code);
    return group ? real(*group) : fallback;
}

std::int64_t Record::integerOr(int code, std::int64_t fallback) const
{
    const RecordGroup* group = find(code);
    return group ? integer(*group) : fallback;
}

std::string_view Record::name(int code) const
{
    const RecordGroup* group = find(code);
    return group ? trimBlanks(text(*group)) : std::string_view();
}

} // namespace dxf
