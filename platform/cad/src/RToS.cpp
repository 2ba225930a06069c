// Real-to-string conversion in the host's five unit forms (acdbRToS), shaped by the drawing's
// $LUNITS, $LUPREC, $DIMZIN and $UNITMODE. Rounding is exact: correct rounding of the binary
// value, with exact ties away from zero.
#include "cad/RToS.h"

#include "acutads.h"
#include "cad/Host.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace cad {
namespace {

constexpr double kPlainLimit = 1e16;   // from here on the decimal forms switch to scientific
constexpr int kSignificantDigits = 16; // digits beyond these are noise, never written

// True when a (finite, >= 0) lies exactly halfway between two neighbours at q decimals, that is
// when 2 * a * 10^q is an odd integer.
bool isExactTie(double a, int q)
{
    if (a == 0.0)
        return false;
    int exponent = 0;
    const double m = std::frexp(a, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
    int e2 = exponent - 53;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    e2 += zeros; // a = mantissa * 2^e2 with mantissa odd
    if (e2 + 1 + q != 0)
        return false;
    if (q >= 0)
        return true;
    for (int i = 0; i < -q; ++i) {
        if (mantissa % 5 != 0)
            return false;
        mantissa /= 5;
    }
    return true;
}

// Adds one unit in the last digit of a string of digits (a point may stand among them).
void incrementLastDigit(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.')
            continue;
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// An exact tie ends in a 5 one decimal further on, and that many decimals show it exactly: the
// 5 is dropped and the rest rounded up, away from zero. (Stepping the value itself up to its next
// double would, for large values, move it past the next rounding boundary too.)
std::string tieAwayFromZero(std::string exact)
{
    exact.pop_back();
    if (exact.back() == '.')
        exact.pop_back();
    incrementLastDigit(exact);
    return exact;
}

// "00" to "99": a long coordinate's digits written two at a time take half the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the decimal digits of n so that they end before end (at least one digit); returns
// where they begin.
char* digitsBefore(std::uint64_t n, char* end)
{
    while (n >= 100) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[std::size_t(n % 100) * 2], 2);
        n /= 100;
    }
    if (n >= 10) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[std::size_t(n) * 2], 2);
        return end;
    }
    *--end = static_cast<char>('0' + n);
    return end;
}

// The number of decimal digits of n (at least one), from its bit width: 1233 / 4096 is just
// above log10(2), and one comparison settles the rest.
int digitCount(std::uint64_t n)
{
    static constexpr std::array<std::uint64_t, 20> kPowers = [] {
        std::array<std::uint64_t, 20> powers{};
        std::uint64_t power = 1;
        for (std::uint64_t& p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    const auto estimate = static_cast<std::size_t>((std::bit_width(n | 1) * 1233) >> 12);
    return static_cast<int>(estimate) + ((n | 1) >= kPowers[estimate] ? 1 : 0);
}

// The common case made cheaply: a times 10^decimals, rounded once, is the correctly rounded
// scaled value unless it lies near a half, where the product's rounding error (far below the
// margin for values under 2^40) could decide; those, and larger values, take the exact way.
// Writes the digits into out (fewer than 24 bytes) and returns their length; 0 when undecided.
std::size_t quickFixed(double a, int decimals, char* out)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (decimals < 0 || decimals > 8)
        return 0;
    const double scaled = a * kPowers[decimals];
    if (!(scaled < 1099511627776.0)) // 2^40
        return 0;
    const auto whole = static_cast<std::uint64_t>(scaled); // the floor: scaled is not negative
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < 1e-3)
        return 0;
    const std::uint64_t units = fraction > 0.5 ? whole + 1 : whole;
    // The length is known first, so every digit is written where it stays, the last one first:
    // the decimals (with their zeros), the point, then the whole part (0 for a value below 1).
    const auto wholeDigits = static_cast<std::size_t>(std::max(1, digitCount(units) - decimals));
    const std::size_t length = wholeDigits + (decimals > 0 ? 1 + std::size_t(decimals) : 0);
    char* p = out + length;
    std::uint64_t rest = units;
    for (int i = 0; i < decimals; ++i, rest /= 10)
        *--p = static_cast<char>('0' + rest % 10);
    if (decimals > 0)
        *--p = '.';
    digitsBefore(rest, p);
    return length;
}

std::string exactFixed(double a, int decimals)
{
    char buffer[400];
    const bool tie = isExactTie(a, decimals);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::fixed,
                                      tie ? decimals + 1 : decimals);
    std::string text(buffer, result.ptr);
    return tie ? tieAwayFromZero(std::move(text)) : text;
}

std::string fixedAbs(double a, int decimals)
{
    char quick[24];
    if (const std::size_t n = quickFixed(a, decimals, quick))
        return std::string(quick, n);
    return exactFixed(a, decimals);
}

int integerDigits(double a)
{
    int digits = 1;
    for (double limit = 10.0; a >= limit && digits < 400; limit *= 10.0)
        ++digits;
    return digits;
}

int cappedDecimals(double a, int prec)
{
    if (a < 1e8 && prec <= 8) // the host's precisions below 10^8: never capped
        return std::max(prec, 0);
    return std::clamp(prec, 0, std::max(0, kSignificantDigits - integerDigits(a)));
}

bool allZero(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
}

std::string withSign(bool negative, std::string text)
{
    return negative ? "-" + text : text;
}

// The mantissa of an exact tie rounded away from zero; 9.995e+02 at two decimals becomes 1.00e+03.
std::string scientificTieAwayFromZero(const std::string& exact, int exponent10)
{
    std::string mantissa = tieAwayFromZero(exact.substr(0, exact.find('e')));
    const std::size_t point = mantissa.find('.');
    if ((point == std::string::npos ? mantissa.size() : point) > 1) { // carried into "10"
        mantissa.erase(1, 1);
        ++exponent10;
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", exponent10 < 0 ? '-' : '+',
                  std::abs(exponent10));
    return mantissa + exponent;
}

std::string scientific(double value, int prec)
{
    const double a = std::fabs(value);
    const int decimals = std::clamp(prec, 0, kSignificantDigits - 1);
    char buffer[64];
    int exponent10 = 0;
    if (a != 0.0) {
        const auto probe =
            std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, 17);
        const char* e = std::find(buffer, probe.ptr, 'e');
        std::from_chars(e + (e[1] == '+' ? 2 : 1), probe.ptr, exponent10);
    }
    const bool tie = isExactTie(a, decimals - exponent10);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, a,
                                      std::chars_format::scientific, tie ? decimals + 1 : decimals);
    std::string text(buffer, result.ptr);
    if (tie)
        text = scientificTieAwayFromZero(text, exponent10);
    std::replace(text.begin(), text.end(), 'e', 'E');
    const std::string mantissa = text.substr(0, text.find('E'));
    return withSign(std::signbit(value) && !allZero(mantissa), text);
}

// The decimal form of value (|value| < kPlainLimit) written into out, which holds
// kRToSBufferSize bytes; returns the length. Only values near a rounding half take a string.
std::size_t decimalInto(double value, int prec, int dimzin, char* out)
{
    const double a = std::fabs(value);
    const int decimals = cappedDecimals(a, prec);
    // The digits go where they stay unless a sign or a zero rule moves them.
    const bool minus = std::signbit(value);
    char* const digits = minus ? out + 1 : out;
    std::size_t n = quickFixed(a, decimals, digits);
    if (n == 0)
        n = exactFixed(a, decimals).copy(digits, kRToSMaxLength);
    std::string_view text(digits, n);
    const bool negative = minus && !allZero(text);
    // Both ways write a point exactly when there are decimals: no search for it.
    if ((dimzin & 8) && decimals > 0) {
        text.remove_suffix(text.size() - (text.find_last_not_of('0') + 1));
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    if ((dimzin & 4) && text.size() > 1 && text.starts_with("0."))
        text.remove_prefix(1);
    if (text.empty())
        text = "0";
    std::size_t length = 0;
    if (negative)
        out[length++] = '-';
    if (text.data() != out + length)
        std::memmove(out + length, text.data(), text.size());
    return length + text.size();
}

std::string decimal(double value, int prec, int dimzin)
{
    if (std::fabs(value) >= kPlainLimit)
        return scientific(value, prec);
    char text[kRToSBufferSize];
    return std::string(text, decimalInto(value, prec, dimzin, text));
}

// Joins feet and inches by the zero rules of $DIMZIN 0..3 and the separator of $UNITMODE.
std::string feetAndInches(long long feet, const std::string& inches, bool zeroInches,
                          const UnitSettings& s)
{
    const int zeros = s.dimzin & 3;
    const bool showFeet = feet != 0 || zeros == 1 || zeros == 2;
    const bool showInches = !zeroInches || zeros == 1 || zeros == 3 || !showFeet;
    const std::string feetText = std::to_string(feet) + "'";
    if (!showInches)
        return feetText;
    if (!showFeet)
        return inches + "\"";
    return feetText + (s.unitmode == 1 ? "" : "-") + inches + "\"";
}

std::string engineering(double value, int prec, const UnitSettings& s)
{
    const double a = std::fabs(value);
    if (a >= kPlainLimit)
        return scientific(value, prec);
    const double remainder = std::fmod(a, 12.0);
    auto feet = static_cast<long long>((a - remainder) / 12.0);
    const int decimals = cappedDecimals(a, prec);
    std::string inches = fixedAbs(remainder, decimals);
    if (inches.compare(0, 2, "12") == 0 &&
        (inches.size() == 2 || inches[2] == '.')) { // a whole foot
        ++feet;
        inches = fixedAbs(0.0, decimals);
    }
    const bool zero = feet == 0 && allZero(inches);
    return withSign(std::signbit(value) && !zero, feetAndInches(feet, inches, allZero(inches), s));
}

// A fraction n/d reduced, with the whole part joined by a blank (report form) or a dash (input
// form).
std::string wholeAndFraction(long long whole, long long numerator, long long denominator,
                             bool showZeroWhole, const UnitSettings& s)
{
    if (numerator == 0)
        return std::to_string(whole);
    const long long g = std::gcd(numerator, denominator);
    const std::string fraction =
        std::to_string(numerator / g) + "/" + std::to_string(denominator / g);
    if (whole == 0 && !showZeroWhole)
        return fraction;
    return std::to_string(whole) + (s.unitmode == 1 ? "-" : " ") + fraction;
}

long long roundedUnits(double a, long long denominator)
{
    return static_cast<long long>(std::round(a * double(denominator))); // exact product, ties away
}

std::string architectural(double value, int prec, const UnitSettings& s)
{
    const double a = std::fabs(value);
    if (a >= kPlainLimit)
        return scientific(value, std::min(prec, 8));
    const long long denominator = 1LL << std::clamp(prec, 0, 8);
    const long long units = roundedUnits(a, denominator);
    const long long perFoot = 12 * denominator;
    const long long feet = units / perFoot;
    const long long rest = units % perFoot;
    const int zeros = s.dimzin & 3;
    const bool showFeet = feet != 0 || zeros == 1 || zeros == 2;
    const std::string inches =
        wholeAndFraction(rest / denominator, rest % denominator, denominator, showFeet, s);
    return withSign(std::signbit(value) && units != 0, feetAndInches(feet, inches, rest == 0, s));
}

std::string fractional(double value, int prec, const UnitSettings& s)
{
    const double a = std::fabs(value);
    if (a >= kPlainLimit)
        return scientific(value, std::min(prec, 8));
    const long long denominator = 1LL << std::clamp(prec, 0, 8);
    const long long units = roundedUnits(a, denominator);
    const std::string text =
        wholeAndFraction(units / denominator, units % denominator, denominator, false, s);
    return withSign(std::signbit(value) && units != 0, text);
}

// Resolves -1 to the drawing's unit and precision; false for values out of range.
bool resolveForm(int& unit, int& prec, const UnitSettings& settings)
{
    if (unit == -1)
        unit = settings.lunits;
    if (prec == -1)
        prec = settings.luprec;
    return unit >= 1 && unit <= 5 && prec >= 0;
}

// The plain decimal form, the common one, is made in place; the others through a string.
bool isPlainDecimal(double value, int unit)
{
    return unit == 2 && std::isfinite(value) && std::fabs(value) < kPlainLimit;
}

} // namespace

UnitSettings unitSettings(const AcDbDatabase* db)
{
    if (!db)
        return {};
    return {db->lunits(), db->luprec(), db->dimzin(), db->unitmode()};
}

int formatReal(double value, int unit, int prec, const UnitSettings& settings, std::string& text)
{
    text.clear();
    if (!resolveForm(unit, prec, settings))
        return RTERROR;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        return RTERROR;
    }
    switch (unit) {
    case 1:
        text = scientific(value, prec);
        break;
    case 2:
        text = decimal(value, prec, settings.dimzin);
        break;
    case 3:
        text = engineering(value, prec, settings);
        break;
    case 4:
        text = architectural(value, prec, settings);
        break;
    case 5:
        text = fractional(value, prec, settings);
        break;
    }
    return RTNORM;
}

int formatReal(double value, int unit, int prec, const UnitSettings& settings, std::span<char> out)
{
    if (out.empty())
        return RTERROR;
    char plain[kRToSBufferSize];
    std::string general;
    std::string_view text;
    int status = RTNORM;
    if (int u = unit, p = prec; resolveForm(u, p, settings) && isPlainDecimal(value, u)) {
        // A buffer of the documented size (acdbRToS's) takes the text in place.
        if (out.size() >= kRToSBufferSize) {
            out[decimalInto(value, p, settings.dimzin, out.data())] = '\0';
            return RTNORM;
        }
        text = std::string_view(plain, decimalInto(value, p, settings.dimzin, plain));
    } else {
        status = formatReal(value, unit, prec, settings, general);
        text = general;
    }
    const std::size_t n = std::min(text.size(), out.size() - 1);
    std::memcpy(out.data(), text.data(), n);
    out[n] = '\0';
    return n < text.size() ? RTINPUTTRUNCATED : status;
}

} // namespace cad

int acdbRToS(ads_real value, int unit, int prec, ACHAR* str)
{
    if (!str)
        return RTERROR;
    const cad::UnitSettings settings = cad::unitSettings(cad::workingDatabase());
    return cad::formatReal(value, unit, prec, settings, std::span<char>(str, cad::kRToSBufferSize));
}
