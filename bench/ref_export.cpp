// ref_export: the whole export of a survey drawing done as directly as possible, as the floor
// the real export is measured against. It reads an ASCII DXF as gen_survey writes it (CR LF,
// decimal units, trailing zeros suppressed), pairs points and texts by their exact location, the
// first record at a location taking it, and writes "number;code;x;y;height" lines. No error
// handling: a drawing it does not expect gives a wrong file, not a message.
//
//   ref_export DRAWING OUT POINT-LAYER NUMBER-LAYER HEIGHT-LAYER [THREADS]
//
// With THREADS above 1 the ENTITIES section is cut at entity starts and tokenized on that many
// threads; pairing and writing stay on one.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Role : std::uint8_t
{
    Point,
    Number,
    Height,
    OtherText
};

// One point or text of the drawing, as the pairing needs it.
struct Item
{
    double x, y, z;
    std::string_view text;
    Role role;
};

struct Layers
{
    std::string_view point, number, height;
};

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::strchr(" \t\n\v\f\r", s.front()))
        s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\n\v\f\r", s.back()))
        s.remove_suffix(1);
    return s;
}

double real(std::string_view s)
{
    double value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

// Reads one "code CR LF value CR LF" pair at p; returns the position after it.
const char* pair(const char* p, const char* end, int& code, std::string_view& value)
{
    while (*p == ' ')
        ++p;
    code = 0;
    while (*p >= '0' && *p <= '9')
        code = code * 10 + (*p++ - '0');
    p += 2;
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    value = std::string_view(p, static_cast<size_t>(eol - 1 - p));
    return eol + 1;
}

// Skips to the next entity's "  0" line; value becomes its type.
const char* skipEntity(const char* p, const char* end, std::string_view& value)
{
    int code = 0;
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    const std::size_t next = rest.find("\n  0\r\n");
    if (next == std::string_view::npos)
        return end;
    return pair(p + next + 1, end, code, value);
}

// Tokenizes [p, end), which starts at an entity's "0" line, into the points and texts it holds.
void scan(const char* p, const char* end, const Layers& layers, std::vector<Item>& items)
{
    int code = 0;
    std::string_view value;
    p = pair(p, end, code, value);
    while (p < end) {
        const bool isPoint = value == "POINT";
        const bool isText = value == "TEXT";
        Item item{0, 0, 0, {}, Role::OtherText};
        double at[2][3] = {};
        bool justified = false;
        std::string_view layer;
        if (!isPoint && !isText) {
            p = skipEntity(p, end, value);
            continue;
        }
        for (;;) {
            p = pair(p, end, code, value);
            if (code == 0)
                break;
            if (code == 8)
                layer = value;
            else if (code == 1)
                item.text = value;
            else if ((code == 72 || code == 73) && real(value) != 0)
                justified = true;
            else if (code >= 10 && code <= 31 && code % 10 <= 1)
                at[code % 10][code / 10 - 1] = real(value);
        }
        const double* location = isText && justified ? at[1] : at[0];
        item.x = location[0];
        item.y = location[1];
        item.z = location[2];
        if (isPoint) {
            if (layer != layers.point)
                continue;
            item.role = Role::Point;
        } else {
            item.role = layer == layers.number   ? Role::Number
                        : layer == layers.height ? Role::Height
                                                 : Role::OtherText;
        }
        items.push_back(item);
    }
}

// Cuts [begin, end) into parts that each start at an entity's "  0" line and scans them.
std::vector<Item> scanEntities(const char* begin, const char* end, const Layers& layers,
                               unsigned threads)
{
    std::vector<const char*> cuts{begin};
    const std::string_view marker = "\n  0\r\n";
    for (unsigned i = 1; i < threads; ++i) {
        const std::string_view rest(begin + (end - begin) * i / threads,
                                    static_cast<size_t>(end - begin) * (threads - i) / threads);
        const std::size_t at = rest.find(marker);
        if (at != std::string_view::npos && rest.data() + at + 1 > cuts.back())
            cuts.push_back(rest.data() + at + 1);
    }
    cuts.push_back(end);
    std::vector<std::vector<Item>> parts(cuts.size() - 1);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < parts.size(); ++i)
        workers.emplace_back([&, i] { scan(cuts[i], cuts[i + 1], layers, parts[i]); });
    for (std::thread& worker : workers)
        worker.join();
    std::vector<Item> items;
    for (const auto& part : parts)
        items.insert(items.end(), part.begin(), part.end());
    return items;
}

struct Record
{
    std::string_view number, height;
    double x = 0, y = 0;
    bool hasXY = false;
    char code = 0; // 'R', 'S' or none
};

std::uint64_t hashOf(const Item& item)
{
    std::uint64_t h = 0;
    for (double v : {item.x, item.y, item.z}) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0x9E3779B97F4A7C15ull;
    }
    return h ^ (h >> 29);
}

// Records in order of their first item; an open-addressing table of (first item, record) finds
// a location's record.
std::vector<Record> pairUp(const std::vector<Item>& items)
{
    std::vector<Record> records;
    records.reserve(items.size() / 2);
    std::size_t size = 16;
    while (size < items.size() * 2)
        size *= 2;
    struct Slot
    {
        const Item* first = nullptr;
        std::size_t record = 0;
    };
    std::vector<Slot> table(size);
    const auto find = [&](const Item& item) -> std::size_t {
        for (std::size_t i = hashOf(item) & (size - 1);; i = (i + 1) & (size - 1)) {
            Slot& slot = table[i];
            if (!slot.first) {
                slot = {&item, records.size()};
                records.emplace_back();
                return slot.record;
            }
            if (slot.first->x == item.x && slot.first->y == item.y && slot.first->z == item.z)
                return slot.record;
        }
    };
    for (const Item& item : items) {
        Record& record = records[find(item)];
        switch (item.role) {
        case Role::Point:
            record.x = item.x;
            record.y = item.y;
            record.hasXY = true;
            continue;
        case Role::Number:
            record.number = trim(item.text);
            break;
        case Role::Height:
            record.height = trim(item.text);
            break;
        case Role::OtherText:
            break;
        }
        const char last = record.number.empty() ? 0 : record.number.back() | 0x20;
        if (last == 'r' || last == 's')
            record.code = last == 'r' ? 'R' : 'S';
    }
    return records;
}

// Three decimals with trailing zeros suppressed, as the generated drawings' units ask for.
void appendCoordinate(std::string& out, double value)
{
    char text[64];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    out.append(text, end);
}

void write(const std::vector<Record>& records, const char* path)
{
    std::FILE* file = std::fopen(path, "wb");
    std::string out;
    for (const Record& record : records) {
        out.append(record.number);
        out += ';';
        if (record.code)
            out.append(record.code == 'R' ? "KR" : "KS");
        out += ';';
        if (record.hasXY)
            appendCoordinate(out, record.x);
        out += ';';
        if (record.hasXY)
            appendCoordinate(out, record.y);
        out += ';';
        out.append(record.height);
        out += "\r\n";
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fputs(
            "usage: ref_export DRAWING OUT POINT-LAYER NUMBER-LAYER HEIGHT-LAYER [THREADS]\n",
            stderr);
        return 1;
    }
    const unsigned threads = argc > 6 ? static_cast<unsigned>(std::atoi(argv[6])) : 1;
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat info
    {
    };
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    const char* begin =
        static_cast<const char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    const std::string_view file(begin, size);
    const std::size_t start = file.find("\n  2\r\nENTITIES\r\n") + 16;
    const std::size_t stop = file.rfind("\n  0\r\nENDSEC\r\n") + 1; // the last section
    const Layers layers{argv[3], argv[4], argv[5]};
    const std::vector<Item> items =
        scanEntities(begin + start, begin + stop, layers, threads < 1 ? 1 : threads);
    write(pairUp(items), argv[2]);
    // The operating system takes the memory back at once; freeing it piece by piece is no part
    // of the job.
    std::_Exit(0);
}
