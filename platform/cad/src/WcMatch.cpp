// Wildcard matching with the host's pattern rules (acutWcMatch and selection filters).
#include "WcMatch.h"

#include "acutads.h"
#include "cad/AsciiText.h"

#include <cctype>
#include <string>
#include <vector>

namespace cad::detail {
namespace {

// Decides whether a text matches a comma-separated wildcard pattern. wcMatch cuts both strings to
// their significant length, splits the pattern into alternatives, compiles each into a list of
// elements and runs that list over the text. The first alternative to succeed ends the search.
// Nothing is cached or shared between calls, so a pattern is compiled again each time it is used.
constexpr std::size_t kSignificant = 500;

unsigned char fold(unsigned char c, bool ignoreCase)
{
    return ignoreCase ? static_cast<unsigned char>(asciiUpper(static_cast<char>(c))) : c;
}

// One element of a compiled alternative.
struct Element
{
    enum Kind
    {
        Literal,
        Digit,
        Letter,
        NonAlnum,
        Any,
        Star,
        Set
    } kind = Literal;
    unsigned char literal = 0;
    bool negated = false;
    std::vector<std::pair<unsigned char, unsigned char>> ranges; // for Set
};

// c is unsigned because the cctype functions are undefined for negative values other than EOF.
bool matchesOne(const Element& e, unsigned char c, bool ignoreCase)
{
    switch (e.kind) {
    case Element::Literal:
        return fold(e.literal, ignoreCase) == fold(c, ignoreCase);
    case Element::Digit:
        return std::isdigit(c) != 0;
    case Element::Letter:
        return std::isalpha(c) != 0;
    case Element::NonAlnum:
        return std::isalnum(c) == 0;
    case Element::Any:
        return true;
    case Element::Star:
        return true;
    case Element::Set: {
        bool in = false;
        for (auto [lo, hi] : e.ranges) {
            const unsigned char f = fold(c, ignoreCase);
            // The unfolded test is needed too: ignoring case, [Z-a] folds to Z..A, which is empty,
            // yet '_' lies between Z and a and must still match.
            if ((c >= lo && c <= hi) || (f >= fold(lo, ignoreCase) && f <= fold(hi, ignoreCase)))
                in = true;
        }
        return in != e.negated;
    }
    }
    return false;
}

// Parses a bracket set starting after '['; returns the index after ']' (or the end for an
// unclosed set, whose characters are then taken as the set).
std::size_t parseSet(std::string_view p, std::size_t i, Element& e)
{
    e.kind = Element::Set;
    if (i < p.size() && p[i] == '~') {
        e.negated = true;
        ++i;
    }
    bool first = true;
    while (i < p.size() && (p[i] != ']' || first)) {
        unsigned char lo = static_cast<unsigned char>(p[i]);
        // A '-' just before ']' is a plain member, so [a-] holds 'a' and '-', while [a-c] becomes
        // one range.
        if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
            e.ranges.emplace_back(lo, static_cast<unsigned char>(p[i + 2]));
            i += 3;
        } else {
            e.ranges.emplace_back(lo, lo);
            ++i;
        }
        // Only the first member may be ']': []a] holds ']' and 'a'.
        first = false;
    }
    return i < p.size() ? i + 1 : i;
}

std::vector<Element> compile(std::string_view p)
{
    std::vector<Element> elements;
    for (std::size_t i = 0; i < p.size();) {
        Element e;
        const char c = p[i++];
        switch (c) {
        case '#':
            e.kind = Element::Digit;
            break;
        case '@':
            e.kind = Element::Letter;
            break;
        case '.':
            e.kind = Element::NonAlnum;
            break;
        case '?':
            e.kind = Element::Any;
            break;
        case '*':
            e.kind = Element::Star;
            break;
        case '[':
            i = parseSet(p, i, e);
            break;
        case '`':
            // A backquote that ends the pattern has nothing to escape and stands for itself.
            e.literal = static_cast<unsigned char>(i < p.size() ? p[i++] : '`');
            break;
        default:
            e.literal = static_cast<unsigned char>(c);
            break;
        }
        // A run of stars matches the same texts as one star, so a**b compiles to three elements.
        if (e.kind == Element::Star && !elements.empty() && elements.back().kind == Element::Star)
            continue;
        elements.push_back(std::move(e));
    }
    return elements;
}

// Glob matching with single-star backtracking: linear in text x pattern, never exponential.
bool matchElements(const std::vector<Element>& elements, std::string_view text, bool ignoreCase)
{
    std::size_t t = 0, e = 0;
    std::size_t starElement = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        // Star must be handled before matchesOne, which accepts it for any character and would
        // make it consume exactly one.
        if (e < elements.size() && elements[e].kind == Element::Star) {
            starElement = e++;
            starText = t;
            continue;
        }
        if (e < elements.size() &&
            matchesOne(elements[e], static_cast<unsigned char>(text[t]), ignoreCase)) {
            ++e;
            ++t;
            continue;
        }
        if (starElement == std::string_view::npos)
            return false;
        // Lets the latest star take one more character and retries what follows it. For *ab on
        // "aab", 'b' fails at index 1, so matching resumes at index 1 with 'a' and succeeds.
        e = starElement + 1;
        t = ++starText;
    }
    // Stars left over match nothing, so ab* accepts "ab"; any other element left over means
    // failure.
    while (e < elements.size() && elements[e].kind == Element::Star)
        ++e;
    return e == elements.size();
}

// Splits at commas that are not escaped and not inside brackets.
std::vector<std::string_view> alternatives(std::string_view p)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    bool inSet = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '`') {
            ++i;
        } else if (inSet) {
            if (p[i] == ']' && i > 0 && p[i - 1] != '[' &&
                !(p[i - 1] == '~' && i > 1 && p[i - 2] == '['))
                inSet = false;
        } else if (p[i] == '[') {
            inSet = true;
        } else if (p[i] == ',') {
            parts.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    // There is always a last part, so an empty pattern yields one empty alternative, which matches
    // only an empty text.
    parts.push_back(p.substr(start));
    return parts;
}

} // namespace

bool wcMatch(std::string_view text, std::string_view pattern, bool ignoreCase)
{
    text = text.substr(0, kSignificant);
    // Cutting comes before splitting, so alternatives beyond the limit are ignored.
    pattern = pattern.substr(0, kSignificant);
    for (std::string_view alternative : alternatives(pattern)) {
        bool negate = false;
        // The '~' negates its own alternative only: ~A*,AB accepts "AB" through the second one.
        if (!alternative.empty() && alternative.front() == '~') {
            negate = true;
            alternative.remove_prefix(1);
        }
        if (matchElements(compile(alternative), text, ignoreCase) != negate)
            return true;
    }
    return false;
}

bool isLiteralPattern(std::string_view pattern)
{
    return pattern.find_first_of("#@.*?~[`,") == std::string_view::npos;
}

} // namespace cad::detail

int acutWcMatch(const ACHAR* string, const ACHAR* pattern)
{
    // A string_view cannot be built from a null pointer; callers get the same result as for a
    // mismatch.
    if (!string || !pattern)
        return RTERROR;
    return cad::detail::wcMatch(string, pattern, false) ? RTNORM : RTERROR;
}
