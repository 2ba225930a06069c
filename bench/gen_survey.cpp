// gen_survey: writes a survey drawing of N points for benchmarks and cross-checks.
#include "SurveyWriter.h"

#include <charconv>
#include <cstdio>
#include <cstring>

// Checks the two arguments, writes the drawing and returns 1 with a message on stderr if the
// count, the opening or the writing fails.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: gen_survey POINTS OUTPUT.dxf\n", stderr);
        return 1;
    }
    long long points = 0;
    const char* end = argv[1] + std::strlen(argv[1]);
    const auto [last, ec] = std::from_chars(argv[1], end, points);
    // The whole argument must be used up: 1e6 stops at the e and is refused, as are an empty
    // argument and -5.
    if (ec != std::errc() || last != end || points < 0) {
        std::fprintf(stderr, "gen_survey: POINTS must be a whole number of 0 or more, not \"%s\"\n",
                     argv[1]);
        return 1;
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    survey::writeSurvey(file, points);
    // ferror has to come first, as the stream is gone after fclose; fclose can still fail on the
    // last buffered bytes.
    if (std::ferror(file) != 0 || std::fclose(file) != 0) {
        std::fprintf(stderr, "gen_survey: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
