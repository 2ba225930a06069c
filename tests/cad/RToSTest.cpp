// acdbRToS and cad::formatReal: the five unit forms, zero suppression, rounding and limits.
#include <arxHeaders.h>
#include <cad/Host.h>
#include <cad/RToS.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

// One table row: a value, the settings that shape its text, and the exact text wanted. Rows are
// filled by position, and the four ints in the middle would swap places without a compile error,
// so new rows must keep the order unit, prec, dimzin, unitmode.
struct Case
{
    double value;
    int unit;
    int prec;
    // In the decimal rows 4 drops the leading zero, 8 the trailing zeros and 12 both. In the feet
    // and inches rows 0 hides zero feet and zero inches, 1 shows both, 2 shows zero feet and 3
    // shows zero inches.
    int dimzin;
    // With 1 the dash moves from between feet and inches to between whole number and fraction:
    // 17.5 turns from 1'-5 1/2" into 1'5-1/2".
    int unitmode;
    const char* expected;
};

// Runs one case through both overloads and returns the string form's text for the caller to
// compare. Both calls must return RTNORM, so rows that expect an error don't belong here; the
// expected field is not read.
std::string format(const Case& c)
{
    cad::UnitSettings settings;
    settings.dimzin = c.dimzin;
    settings.unitmode = c.unitmode;
    std::string text;
    EXPECT_EQ(cad::formatReal(c.value, c.unit, c.prec, settings, text), RTNORM);
    // The buffer form, which acdbRToS uses, makes the plain decimal form on a way of its own.
    char buffer[cad::kRToSBufferSize];
    EXPECT_EQ(cad::formatReal(c.value, c.unit, c.prec, settings, std::span<char>(buffer)), RTNORM);
    // Building a string from the array stops at the first null character, so this also relies on
    // the span form ending its text with one.
    EXPECT_EQ(std::string(buffer), text);
    return text;
}

void runTable(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // All rows fail at the same source line; the trace tells which row it was.
        SCOPED_TRACE(testing::Message() << c.value << " unit " << c.unit << " prec " << c.prec
                                        << " dimzin " << c.dimzin << " unitmode " << c.unitmode);
        EXPECT_EQ(format(c), c.expected);
    }
}

TEST(RToS, Scientific)
{
    runTable({
        {17.5, 1, 4, 0, 0, "1.7500E+01"},
        {1234.5, 1, 4, 0, 0, "1.2345E+03"},
        {0.0, 1, 4, 0, 0, "0.0000E+00"},
        {-0.00123, 1, 2, 0, 0, "-1.23E-03"},
        {1.25, 1, 1, 0, 0, "1.3E+00"}, // exact tie: away from zero
        {-1.25, 1, 1, 0, 0, "-1.3E+00"},
        {9.96, 1, 1, 0, 0, "1.0E+01"}, // rounding carries into the exponent
        {1e300, 1, 2, 0, 0, "1.00E+300"},
        {17.5, 1, 0, 0, 0, "2E+01"},
        {9.5, 1, 0, 0, 0, "1E+01"},
        {9995283396952.1875, 1, 15, 0, 0, "9.995283396952188E+12"}, // a tie past the double's step
        {99999.5, 1, 4, 0, 0, "1.0000E+05"},
    });
}

TEST(RToS, Decimal)
{
    runTable({
        {17.5, 2, 2, 0, 0, "17.50"},
        {12.0, 2, 2, 0, 0, "12.00"},
        {0.234, 2, 2, 0, 0, "0.23"},
        {0.234, 2, 2, 4, 0, ".23"},
        {-0.23, 2, 3, 0, 0, "-0.230"},
        {-0.23, 2, 3, 12, 0, "-.23"},
        {12.5, 2, 4, 8, 0, "12.5"},
        {0.5, 2, 4, 4, 0, ".5000"},
        {0.5, 2, 4, 12, 0, ".5"},
        {12.0, 2, 2, 8, 0, "12"},
        {1000.0, 2, 0, 8, 0, "1000"}, // no decimals: the whole number's zeros stay
        {1234567890123450.0, 2, 4, 8, 0, "1234567890123450"}, // decimals capped to none
        {0.0, 2, 4, 0, 0, "0.0000"},
        {0.0, 2, 4, 8, 0, "0"},
        {0.0, 2, 4, 12, 0, "0"},
        {0.0, 2, 4, 4, 0, ".0000"},
        {8.6375, 2, 3, 0, 0, "8.637"}, // 8.63749999... in binary
        {7.6375, 2, 3, 0, 0, "7.638"}, // 7.63750000...01 in binary
        {16.5, 2, 0, 0, 0, "17"},      // exact ties go away from zero, unlike printf
        {0.125, 2, 2, 0, 0, "0.13"},
        {-0.125, 2, 2, 0, 0, "-0.13"},
        {2.5, 2, 0, 0, 0, "3"},
        {-0.0001, 2, 2, 0, 0, "0.00"}, // no "-0.00"
        {-0.0, 2, 2, 0, 0, "0.00"},
        {1234.56789, 2, 4, 0, 0, "1234.5679"},
        {-17.5, 2, 2, 0, 0, "-17.50"},
        {8.6375, 2, 16, 0, 0, "8.637499999999999"}, // 16 significant digits at most
        {3455.999999999992, 2, 20, 0, 0, "3455.999999999992"},
        {4567890.125, 2, 8, 0, 0, "4567890.12500000"},
        {9995283396952.1875, 2, 4, 0, 0, "9995283396952.188"}, // a tie larger than a unit's step
        {-9995283396952.1875, 2, 3, 0, 0, "-9995283396952.188"},
        {999999999999.5, 2, 0, 0, 0, "1000000000000"},
        {123456789012345.6, 2, 4, 0, 0, "123456789012345.6"},
        {1e16, 2, 4, 0, 0, "1.0000E+16"}, // beyond 16 integer digits: scientific
        {-2.5e20, 2, 2, 0, 0, "-2.50E+20"},
    });
}

// Every decimal text is the correctly rounded value, as std::to_chars makes it, for values
// near the halfway points between two texts as well as elsewhere.
TEST(RToS, DecimalRoundsCorrectlyNearHalves)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> precision(0, 8);
    // Values stay below 1e7, so 7 integer digits plus at most 8 decimals make 15. A larger range
    // would reach the 16 digit cap, which std::to_chars doesn't apply, and the texts would differ.
    std::uniform_int_distribution<int> magnitude(0, 7); // within 16 significant digits
    for (int i = 0; i < 20000; ++i) {
        const int prec = precision(random);
        const double scale = std::pow(10.0, magnitude(random));
        double value = unit(random) * scale;
        if (i % 2 == 1) {
            // Beside a halfway point (the point itself may be an exact tie, which goes up).
            const double half =
                (std::floor(value * std::pow(10.0, prec)) + 0.5) / std::pow(10.0, prec);
            // Steps to the neighbouring double, below the half when i % 4 is 1 and above it when
            // it is 3. With prec 1 and value 0.27 the half is 0.25; its lower neighbour must give
            // 0.2 and its upper one 0.3.
            value = std::nextafter(half, i % 4 == 1 ? 0.0 : INFINITY);
        }
        char expected[64];
        char* end = std::to_chars(expected, expected + sizeof expected, value,
                                  std::chars_format::fixed, prec)
                        .ptr;
        SCOPED_TRACE(testing::Message() << std::hexfloat << value << " prec " << prec);
        // std::to_chars writes no terminator, so the expected string is built from the start and
        // end pointers.
        EXPECT_EQ(format({value, 2, prec, 0, 0, ""}), std::string(expected, end));
    }
}

// The value is in inches: 1234.5 is 102 feet (1224 inches) and 10.5 inches. Zero itself still
// gives 0.00", so suppressing zero feet and inches never leaves an empty text.
TEST(RToS, Engineering)
{
    runTable({
        {17.5, 3, 2, 0, 0, "1'-5.50\""},
        {17.5, 3, 2, 0, 1, "1'5.50\""},
        {1234.5, 3, 4, 0, 0, "102'-10.5000\""},
        {1234.5, 3, 4, 0, 1, "102'10.5000\""},
        {6.0, 3, 2, 0, 0, "6.00\""},    // zero feet suppressed
        {6.0, 3, 2, 1, 0, "0'-6.00\""}, // zero feet shown
        {12.0, 3, 2, 0, 0, "1'"},       // zero inches suppressed
        {12.0, 3, 2, 1, 0, "1'-0.00\""},
        {12.0, 3, 2, 3, 0, "1'-0.00\""},
        {6.0, 3, 2, 2, 0, "0'-6.00\""},
        {11.999, 3, 2, 0, 0, "1'"}, // inches rounding to 12 carry into the feet
        {11.999, 3, 2, 1, 0, "1'-0.00\""},
        {0.0, 3, 2, 0, 0, "0.00\""},
        {-17.5, 3, 2, 0, 0, "-1'-5.50\""},
    });
}

// The precision is a power of two for the denominator: 2 means quarters, 8 means 1/256. The
// fraction is then reduced, so 2/4 prints as 1/2. One third is 85.33 parts of 256 and gives
// 85/256. Whole inches of zero stay after feet when a fraction follows, as in 1'-0 1/2".
TEST(RToS, Architectural)
{
    runTable({
        {17.5, 4, 2, 0, 0, "1'-5 1/2\""},
        {17.5, 4, 2, 0, 1, "1'5-1/2\""},
        {1234.5, 4, 4, 0, 0, "102'-10 1/2\""},
        {1234.5, 4, 4, 0, 1, "102'10-1/2\""},
        {-17.5, 4, 2, 0, 0, "-1'-5 1/2\""},
        {0.5, 4, 2, 0, 0, "1/2\""},
        {12.5, 4, 2, 0, 0, "1'-0 1/2\""},
        {12.0, 4, 2, 0, 0, "1'"},
        {12.0, 4, 2, 1, 0, "1'-0\""},
        {6.0, 4, 0, 0, 0, "6\""},
        {6.0, 4, 0, 1, 0, "0'-6\""},
        {0.0, 4, 2, 0, 0, "0\""},
        {11.9, 4, 2, 0, 0, "1'"}, // 11 7/8 rounds to the next quarter: 12"
        {1.0 / 3.0, 4, 8, 0, 0, "85/256\""},
        {0.125, 4, 2, 0, 0, "1/4\""},   // exact tie of quarters: away from zero
        {3.75, 4, 12, 0, 0, "3 3/4\""}, // precision above 8 is 1/256
    });
}

// Same fractions as the architectural form, but without feet or an inch mark. Rounding carries
// into the whole number: 2.99 in halves is 5.98, which becomes 6 halves, or 3.
TEST(RToS, Fractional)
{
    runTable({
        {17.5, 5, 2, 0, 0, "17 1/2"},
        {17.5, 5, 2, 0, 1, "17-1/2"},
        {1234.5, 5, 4, 0, 0, "1234 1/2"},
        {1234.5, 5, 4, 0, 1, "1234-1/2"},
        {0.5, 5, 2, 0, 0, "1/2"},
        {0.0, 5, 2, 0, 0, "0"},
        {-2.25, 5, 2, 0, 0, "-2 1/4"},
        {2.0, 5, 4, 0, 0, "2"},
        {2.99, 5, 1, 0, 0, "3"},
    });
}

TEST(RToS, BadArgumentsGiveAnErrorAndNoText)
{
    const cad::UnitSettings settings;
    // Starts non-empty so that the check below proves a failed call clears old text.
    std::string text = "x";
    EXPECT_EQ(cad::formatReal(1.0, 0, 2, settings, text), RTERROR);
    EXPECT_EQ(text, "");
    EXPECT_EQ(cad::formatReal(1.0, 6, 2, settings, text), RTERROR);
    EXPECT_EQ(cad::formatReal(1.0, 2, -2, settings, text), RTERROR);
    // Values that are not finite also return RTERROR, but leave their name in the text instead of
    // clearing it.
    EXPECT_EQ(cad::formatReal(std::nan(""), 2, 2, settings, text), RTERROR);
    EXPECT_EQ(text, "nan");
    EXPECT_EQ(cad::formatReal(-INFINITY, 2, 2, settings, text), RTERROR);
    EXPECT_EQ(text, "-inf");
}

TEST(RToS, SpanFormTruncatesSafely)
{
    // Room for five characters and the terminator, so 1234.5678 is cut right after the point.
    char small[6];
    EXPECT_EQ(cad::formatReal(1234.5678, 2, 4, {}, std::span<char>(small)), RTINPUTTRUNCATED);
    EXPECT_STREQ(small, "1234.");
    // An empty span can't hold even a terminator, hence an error and not a truncation.
    EXPECT_EQ(cad::formatReal(1.0, 2, 0, {}, std::span<char>()), RTERROR);
}

TEST(RToS, LongestTextsFitTheDocumentedLimit)
{
    const double values[] = {-std::numeric_limits<double>::max(),
                             -9999999999999998.0,
                             -999999999999999.9,
                             -0.000123456789,
                             -1.0 / 3.0,
                             -123456789012.345};
    for (double v : values) {
        for (int unit = 1; unit <= 5; ++unit) {
            for (int prec : {0, 8, 20, 100}) {
                for (int dimzin : {0, 1, 3}) {
                    std::string text;
                    // The result code is ignored because only the length and the absence of commas
                    // matter here. Precisions 20 and 100 lie beyond what the forms use and must
                    // not lengthen the text past the limit.
                    cad::formatReal(v, unit, prec, {2, 4, dimzin, 0}, text);
                    EXPECT_LE(text.size(), cad::kRToSMaxLength) << text;
                    EXPECT_EQ(text.find(','), std::string::npos) << text;
                }
            }
        }
    }
}

TEST(RToS, MinusOneTakesTheWorkingDrawingsSettings)
{
    auto db = std::make_unique<AcDbDatabase>();
    db->setLuprec(3);
    db->setMeasurement(AcDb::kMetric); // no $DIMZIN stored: metric means 8
    // Ownership moves away in the next line; this pointer is how the test keeps changing the
    // drawing, and it isn't used after the working database is reset.
    AcDbDatabase* raw = db.get();
    cad::setWorkingDatabase(std::move(db));
    char buffer[cad::kRToSBufferSize];
    EXPECT_EQ(acdbRToS(100.5, -1, -1, buffer), RTNORM);
    EXPECT_STREQ(buffer, "100.5");
    // A stored 0 is not the same as no stored value: it replaces the metric default of 8, so the
    // trailing zeros return.
    raw->setDimzin(0);
    EXPECT_EQ(acdbRToS(100.5, -1, -1, buffer), RTNORM);
    EXPECT_STREQ(buffer, "100.500");
    raw->setLunits(5);
    // Each -1 is resolved by itself: the unit comes from the drawing, while the given precision of
    // 1 means halves.
    EXPECT_EQ(acdbRToS(100.5, -1, 1, buffer), RTNORM);
    EXPECT_STREQ(buffer, "100 1/2");
    // The working drawing is shared by the whole process, so it must be reset before other tests
    // run.
    cad::setWorkingDatabase(nullptr);
    EXPECT_EQ(acdbRToS(12.25, -1, -1, buffer), RTNORM); // no drawing: the initial values
    EXPECT_STREQ(buffer, "12.2500");
}

TEST(RToS, IgnoresTheProcessLocale)
{
    // setlocale returns null and changes nothing when the locale can't be set. German writes a
    // decimal comma, so a formatter that followed the locale would give 1234,50.
    const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!previous)
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    std::string text;
    cad::formatReal(1234.5, 2, 2, {}, text);
    std::string printed;
    cad::setPrintSink([&](std::string_view s) { printed += s; });
    acutPrintf("%.2f", 1.5);
    // The sink refers to a local string, so it has to be removed before the test returns.
    cad::setPrintSink(nullptr);
    // Restored ahead of the checks, so that neither their messages nor later tests run under the
    // German locale.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "1234.50");
    EXPECT_EQ(printed, "1.50");
}

} // namespace
