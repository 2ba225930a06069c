// Writes survey drawings (AC1015, ASCII, CRLF) for benchmarks and cross-checks: per point a
// POINT on "Punkte", a number TEXT on "Nummer" and a height TEXT on "Hoehe" at its place (mixed
// justifications, some numbers ending in r or s), and every tenth point a LINE, an LWPOLYLINE and
// a label TEXT on other layers. About 590 bytes per point.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace survey {

// Turns a point count into DXF text, a stream of groups with a code line and a value line each.
// writeSurvey is the entry: it opens a Writer on the caller's file, lets header write the
// variables and the layer table and open the ENTITIES section, then draws random places and writes
// the entities through entityStart, text and extras. Everything passes through the Writer's one
// buffer and handle counter, so the order of calls is the order in the file. The Random is shared
// in the same way, so the order of the draws decides the coordinates.
class Writer
{
public:
    explicit Writer(std::FILE* file) : m_file(file) { m_buffer.reserve(1 << 20); }
    ~Writer() { flush(); }

    // Right-aligns the code to three columns: 0 becomes two blanks and a 0, while 330 stays as it
    // is. ref_export searches for that padded 0 line to find where entities start.
    void group(int code, std::string_view value)
    {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
        for (auto n = end - digits; n < 3; ++n)
            m_buffer += ' ';
        m_buffer.append(digits, end);
        m_buffer += "\r\n";
        m_buffer += value;
        m_buffer += "\r\n";
        // The buffer reserves 1,048,576 bytes and is emptied once it passes 1,044,480, so the next
        // group fits without a reallocation as long as it takes no more than 4096 bytes.
        if (m_buffer.size() > (1 << 20) - 4096)
            flush();
    }
    void real(int code, double value, int decimals = 3)
    {
        char text[64];
        const auto end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
        group(code, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    void integer(int code, long long value) { group(code, std::to_string(value)); }
    void handle() { group(5, hex(m_nextHandle++)); }
    void flush()
    {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
        m_buffer.clear();
    }

    static std::string hex(std::uint64_t value)
    {
        char text[24];
        std::string result(text, std::to_chars(text, text + sizeof text, value, 16).ptr);
        // to_chars writes lower-case digits, so handle 0x10A arrives here as 10a and leaves as
        // 10A.
        for (char& c : result)
            c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        return result;
    }

private:
    std::FILE* m_file;
    std::string m_buffer;
    std::uint64_t m_nextHandle = 0x100;
};

// A small deterministic generator, so that a size always gives the same drawing.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // Each call advances the state once, so a draw added or removed anywhere changes all the
    // values after it.
    double uniform(double lo, double hi)
    {
        m_state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The shift leaves 53 bits, which a double holds exactly, and the divisor is 2 to the
        // power 53, so the fraction runs from 0 to just below 1.
        return lo + (hi - lo) * static_cast<double>(z >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t m_state;
};

inline const char* const kLayers[] = {"0",       "Punkte",   "Nummer",      "Hoehe",
                                      "Grenzen", "Gebaeude", "Beschriftung"};

inline void header(Writer& w)
{
    w.group(999, "survey drawing written by gen_survey");
    w.group(0, "SECTION");
    w.group(2, "HEADER");
    const std::pair<const char*, const char*> strings[] = {{"$ACADVER", "AC1015"},
                                                           {"$DWGCODEPAGE", "ANSI_1252"}};
    for (const auto& [name, value] : strings) {
        w.group(9, name);
        // The second character picks the group code: $ACADVER gets 1 and $DWGCODEPAGE gets 3.
        // Another string variable needs a look at this test first.
        w.group(name[1] == 'A' ? 1 : 3, value);
    }
    const std::pair<const char*, int> integers[] = {
        {"$INSUNITS", 6}, {"$LUNITS", 2}, {"$LUPREC", 3}, {"$DIMZIN", 8}};
    for (const auto& [name, value] : integers) {
        w.group(9, name);
        w.integer(70, value);
    }
    w.group(0, "ENDSEC");
    w.group(0, "SECTION");
    w.group(2, "TABLES");
    w.group(0, "TABLE");
    w.group(2, "LAYER");
    w.handle();
    w.group(100, "AcDbSymbolTable");
    w.integer(70, sizeof kLayers / sizeof *kLayers);
    int color = 7;
    for (const char* layer : kLayers) {
        w.group(0, "LAYER");
        w.handle();
        w.group(100, "AcDbSymbolTableRecord");
        w.group(100, "AcDbLayerTableRecord");
        w.group(2, layer);
        w.integer(70, 0);
        w.integer(62, color);
        w.group(6, "CONTINUOUS");
        // Gives the colours 7, 2, 3, 4, 5, 6, 1 to the seven layers, so no two share one.
        color = color % 6 + 1;
    }
    w.group(0, "ENDTAB");
    w.group(0, "ENDSEC");
    w.group(0, "SECTION");
    w.group(2, "ENTITIES");
}

// Writes what all entities have in common, up to the subclass marker; the caller adds the entity's
// own groups right after. Nothing closes an entity but the next group 0.
inline void entityStart(Writer& w, const char* type, const char* layer, const char* subclass)
{
    w.group(0, type);
    w.handle();
    w.group(330, "1F");
    w.group(100, "AcDbEntity");
    w.group(8, layer);
    w.group(100, subclass);
}

// Style 0 is baseline left at the point; 1 centred and 2 middle left, placed by group 11.
inline void text(Writer& w, const char* layer, double x, double y, std::string_view value,
                 int style, double z = 0.0)
{
    entityStart(w, "TEXT", layer, "AcDbText");
    // For styles 1 and 2 this first point lies 0.35 right of and 0.2 below the true place, which
    // then stands in group 11. A reader that ignores the justification misses the POINT.
    w.real(10, style == 0 ? x : x + 0.35);
    w.real(20, style == 0 ? y : y - 0.2);
    w.real(30, z);
    w.real(40, 0.5, 1);
    w.group(1, value);
    if (style == 1)
        w.integer(72, 1);
    if (style != 0) {
        w.real(11, x);
        w.real(21, y);
        w.real(31, z);
    }
    w.group(100, "AcDbText");
    // Comes after both points, so a reader can tell that a style 2 text is justified only once it
    // has read past group 11.
    if (style == 2)
        w.integer(73, 2);
}

inline void extras(Writer& w, Random& random, double x, double y, long long i)
{
    entityStart(w, "LINE", "Grenzen", "AcDbLine");
    w.real(10, x);
    w.real(20, y);
    w.real(30, 0.0);
    w.real(11, x + random.uniform(-20, 20));
    w.real(21, y + random.uniform(-20, 20));
    w.real(31, 0.0);
    entityStart(w, "LWPOLYLINE", "Gebaeude", "AcDbPolyline");
    w.integer(90, 4);
    w.integer(70, 1);
    const double size = random.uniform(5, 15);
    const double corners[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    for (const auto& corner : corners) {
        w.real(10, x + 3 + corner[0]);
        w.real(20, y + 3 + corner[1]);
    }
    // Called for every tenth index, so the labels count up without gaps: i = 0 gives Haus 1 and i
    // = 20 gives Haus 3.
    text(w, "Beschriftung", x + 5, y + 5, "Haus " + std::to_string(i / 10 + 1), 0);
}

// Writes the whole drawing of that many points.
inline void writeSurvey(std::FILE* file, long long points)
{
    // Its destructor writes the rest of the buffer when this function returns, so the caller must
    // close the file only afterwards.
    Writer w(file);
    Random random(42);
    header(w);
    for (long long i = 0; i < points; ++i) {
        const double x = random.uniform(2600000, 2610000);
        const double y = random.uniform(1200000, 1210000);
        const double z = random.uniform(400, 900);
        entityStart(w, "POINT", "Punkte", "AcDbPoint");
        w.real(10, x);
        w.real(20, y);
        w.real(30, z);
        std::string number = std::to_string(i + 1);
        // The r wins where both conditions hold: i = 260 leaves 5 by 17 and 7 by 23 and becomes
        // 261r.
        if (i % 17 == 5)
            number += 'r';
        else if (i % 23 == 7)
            number += 's';
        // The texts stand at the point's place in three dimensions, as the export pairs them.
        text(w, "Nummer", x, y, number, static_cast<int>(i % 3), z);
        char height[32];
        const auto end =
            std::to_chars(height, height + sizeof height, z, std::chars_format::fixed, 2).ptr;
        // The style runs one ahead of the number's, so the two texts of a point are never
        // justified alike: i = 2 gives the number style 2 and the height style 0.
        text(w, "Hoehe", x, y, std::string_view(height, static_cast<std::size_t>(end - height)),
             static_cast<int>((i + 1) % 3), z);
        if (i % 10 == 0)
            extras(w, random, x, y, i);
    }
    w.group(0, "ENDSEC");
    w.group(0, "EOF");
}

} // namespace survey
