// CString: formatting without limits or locale, trimming, searching, slicing and comparing.
#include <afx.h>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

// The locale half only bites where the host has a German locale, because there a formatter that
// follows the locale would print "3,25".
TEST(CString, FormatHasNoLengthLimitAndIgnoresTheLocale)
{
    std::string longText(100000, 'x');
    CString s;
    s.Format("%s|%d|%u", longText.c_str(), -5, 13u);
    // The text after the x's is "|-5|13": two bars, two characters for -5 and two for 13 make the
    // 6.
    EXPECT_EQ(s.GetLength(), 100000 + 6);
    EXPECT_EQ(s.Right(6), CString("|-5|13"));

    // setlocale returns the name of the locale now in force, or null when de_DE.UTF-8 is not
    // installed. On null the locale has not changed, so the reset to "C" below is needed only
    // after a success.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    s.Format("%.2f", 3.25);
    EXPECT_EQ(s, "3.25");
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(CString, TrimRemovesTheSixBlanks)
{
    // One input with the results of trimming both ends, the left end alone and the right end
    // alone.
    struct Case
    {
        const char* in;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        {" \t\n\v\f\r17r \t\n\v\f\r", "17r", "17r \t\n\v\f\r", " \t\n\v\f\r17r"},
        {"", "", "", ""},
        {" \t ", "", "", ""},
        {"a b", "a b", "a b", "a b"},
        {"\xc2\xa0x", "\xc2\xa0x", "\xc2\xa0x", "\xc2\xa0x"}, // no-break space is not a blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CString(c.in).Trim(), c.both);
        // Naming the six blanks explicitly must give the same as the call without arguments.
        EXPECT_EQ(CString(c.in).Trim(" \t\n\v\f\r"), c.both);
        EXPECT_EQ(CString(c.in).TrimLeft(), c.left);
        EXPECT_EQ(CString(c.in).TrimRight(), c.right);
    }
    EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
    // The argument is a set of characters, not a suffix: ',' and ';' go from the right until 'a'
    // stops the trimming, and the left end stays.
    EXPECT_EQ(CString(";,a;,").TrimRight(";,"), ";,a");
    // The set is taken byte by byte. The two bytes of the argument are stripped at the right end
    // too, where they stand in reverse order.
    EXPECT_EQ(CString("\xc3\xa9x\xa9\xc3").Trim("\xc3\xa9"), "x"); // bytes above the blanks
}

TEST(CString, FindMidLeftRightStayInBounds)
{
    CString s("Punkt;17r;KR");
    EXPECT_EQ(s.Find(';'), 5);
    // The search starts at index 6, just behind the first semicolon, and the result still counts
    // from the start of the string.
    EXPECT_EQ(s.Find(';', 6), 9);
    EXPECT_EQ(s.Find("KR"), 10);
    EXPECT_EQ(s.Find("zz"), -1);
    // A start behind the end of the 12 characters finds nothing instead of reading on.
    EXPECT_EQ(s.Find(';', 100), -1);
    EXPECT_EQ(s.ReverseFind(';'), 9);
    EXPECT_EQ(s.Mid(6, 3), "17r");
    EXPECT_EQ(s.Mid(10), "KR");
    EXPECT_EQ(s.Mid(50), "");
    // A negative start counts as 0 and leaves the count alone, so two characters come back from
    // the front.
    EXPECT_EQ(s.Mid(-3, 2), "Pu");
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(2), "KR");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(-1), "");
}

TEST(CString, CompareAndCompareNoCase)
{
    // The results are exactly -1, 0 and 1, not merely a negative or positive number.
    EXPECT_EQ(CString("abc").Compare("abd"), -1);
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    EXPECT_EQ(CString("b").Compare("a"), 1);
    EXPECT_EQ(CString("Punkte").CompareNoCase("PUNKTE"), 0);
    // Ignoring case, the first text is a prefix of the second, and the shorter one sorts first.
    EXPECT_LT(CString("Punkt").CompareNoCase("punkte"), 0);
    // Case folding reaches beyond ASCII, yet ö and o remain different letters.
    EXPECT_EQ(CString("Höhe").CompareNoCase("HÖHE"), 0);
    EXPECT_NE(CString("Höhe").CompareNoCase("Hohe"), 0);
}

TEST(CString, BuffersAndEditing)
{
    CString s;
    char* buffer = s.GetBuffer(260);
    std::snprintf(buffer, 260, "%s", "/tmp/a.txt");
    // Without an argument the new length is taken from the terminating zero that snprintf wrote,
    // here after 10 characters.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "/tmp/a.txt");
    EXPECT_EQ(s.GetLength(), 10);
    s.Replace(".txt", ".csv");
    EXPECT_EQ(s, "/tmp/a.csv");
    CString joined = CString("a") + ";" + CString("b") + 'c';
    EXPECT_EQ(joined, "a;bc");
}

// Lengths on both sides of the inline room (15 bytes) and far past it, reached by building,
// appending, inserting and shrinking: each result must equal what std::string gives.
TEST(CString, EditsAcrossTheInlineLimitMatchStdString)
{
    for (int length : {0, 1, 2, 3, 4, 7, 8, 14, 15, 16, 31, 100}) {
        SCOPED_TRACE(length);
        std::string expected;
        for (int i = 0; i < length; ++i)
            expected += static_cast<char>('a' + i % 26);
        CString s(expected.c_str());
        EXPECT_EQ(s.GetLength(), length);
        EXPECT_EQ(std::string(s.GetString()), expected);

        s += "xyz";
        expected += "xyz";
        s.Insert(1, "--");
        // At least the three appended characters are there by now, so position 1 is valid even for
        // length 0.
        expected.insert(std::min<size_t>(1, expected.size()), "--");
        EXPECT_EQ(s.view(), expected);

        s.Delete(0, 2);
        expected.erase(0, 2);
        s.TrimRight("xyz");
        // The inserted hyphens stop the trimming. For length 0 the text runs "xyz", "x--yz", "-yz"
        // and ends as "-".
        expected.erase(expected.find_last_not_of("xyz") + 1);
        EXPECT_EQ(s.view(), expected);
        // Shrinking must move the terminator along with the length.
        EXPECT_EQ(s.GetString()[s.GetLength()], '\0');

        CString copy(s);
        CString moved(std::move(s));
        EXPECT_EQ(copy, moved);
        // A moved-from string is empty and can be assigned again, which the next step does.
        EXPECT_TRUE(s.IsEmpty());
        s = moved;
        EXPECT_EQ(s.view(), expected);
        CString assigned;
        assigned = expected.c_str();
        EXPECT_EQ(assigned.view(), expected);
    }
}

TEST(CString, TextFromItselfAndEmbeddedZeroBytes)
{
    CString s("abcdefghij");
    s += s;
    EXPECT_EQ(s, "abcdefghijabcdefghij");
    // The source is the string's own second half, so it must survive the insertion that shifts or
    // reallocates it: "abc", then the ten letters, then the remaining 17.
    s.Insert(3, s.GetString() + 10);
    EXPECT_EQ(s, "abcabcdefghijdefghijabcdefghij");
    s = s.Mid(20);
    EXPECT_EQ(s, "abcdefghij");
    // The replacement "hij" also lies in the string being edited.
    s.Replace("abc", s.GetString() + 7);
    EXPECT_EQ(s, "hijdefghij");
    // Tails of 14, 6 and 3 characters. With a skip of 1 the source overlaps the place it is copied
    // to.
    for (const int skip : {1, 9, 12}) {
        CString tail("abcdefghijklmno");
        tail = tail.GetString() + skip;
        EXPECT_EQ(tail.view(), std::string_view("abcdefghijklmno").substr(skip));
    }

    const char bytes[] = {'a', '\0', 'b'};
    CString zeros(bytes, 3);
    EXPECT_EQ(zeros.GetLength(), 3);
    EXPECT_EQ(zeros.view(), std::string_view(bytes, 3));
    // Comparing goes by length and does not stop at the embedded zero, where both texts would look
    // alike.
    EXPECT_NE(zeros, CString("a"));
}

TEST(CString, BufferGrowsFromInlineAndKeepsTheText)
{
    CString s("12345");
    char* buffer = s.GetBuffer(40);
    EXPECT_EQ(std::string(buffer), "12345");
    // 14 digits and the literal's zero, written behind the five characters already there;
    // ReleaseBuffer needs that zero to find the length 19.
    std::memcpy(buffer + 5, "67890123456789", 15);
    s.ReleaseBuffer();
    EXPECT_EQ(s, "1234567890123456789");
    s.GetBuffer(0)[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "12");
    s.GetBuffer(30);
    // An explicit length cuts the text there, whatever terminator the buffer holds.
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, "1");
}
