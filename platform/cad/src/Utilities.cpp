// The command line (print sink, input source, acutPrintf), result buffers and host strings.
#include "acutads.h"
#include "cad/Host.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <locale.h>
#include <string>
#include <utility>

namespace {

std::function<void(std::string_view)>& printSink()
{
    static std::function<void(std::string_view)> s_sink;
    return s_sink;
}

cad::InputSource*& currentSource()
{
    static cad::InputSource* s_source = nullptr;
    return s_source;
}

// Formats in the C locale, so "%f" never writes a decimal comma whatever the process locale.
int formatC(std::string& out, const char* format, va_list args)
{
    static locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = s_cLocale ? uselocale(s_cLocale) : nullptr;
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n >= 0 && std::size_t(n) < sizeof small) {
        out.assign(small, std::size_t(n));
    } else if (n >= 0) {
        out.resize(std::size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(std::size_t(n));
    }
    if (previous)
        uselocale(previous);
    return n;
}

} // namespace

namespace cad {

void setPrintSink(std::function<void(std::string_view)> sink)
{
    printSink() = std::move(sink);
}

void print(std::string_view text)
{
    if (printSink()) {
        printSink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void setInputSource(InputSource* source)
{
    currentSource() = source;
}

std::optional<std::string> readLine(std::string_view prompt)
{
    if (InputSource* source = currentSource())
        return source->readLine(prompt);
    print(prompt);
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace cad

int acutPrintf(const ACHAR* format, ...)
{
    if (!format)
        return -1;
    std::string text;
    va_list args;
    va_start(args, format);
    const int n = formatC(text, format, args);
    va_end(args);
    if (n < 0)
        return -1;
    cad::print(text);
    return n;
}

struct resbuf* acutNewRb(int type)
{
    auto* rb = new resbuf;
    std::memset(rb, 0, sizeof *rb);
    rb->restype = short(type);
    return rb;
}

namespace {

// Whether the buffer's value is a string it owns: string type codes and DXF string group codes.
bool holdsString(int code)
{
    if (code == RTSTR || code == -4)
        return true;
    if (code < 0 || code >= 5000)
        return false;
    return (code >= 0 && code <= 9) || code == 100 || code == 102 || code == 105 ||
           (code >= 300 && code <= 309) || (code >= 320 && code <= 369) ||
           (code >= 390 && code <= 399) || (code >= 410 && code <= 419) ||
           (code >= 430 && code <= 439) || (code >= 470 && code <= 481) || code == 999 ||
           (code >= 1000 && code <= 1003) || (code >= 1005 && code <= 1009);
}

bool holdsBinary(int code)
{
    return (code >= 310 && code <= 319) || code == 1004;
}

// A string that acutNewString hands out carries its room in front of its first byte, so that
// the block a caller frees can serve the next copy: a module copies the text out of each object
// it reads and frees it straight away, millions of times in a drawing, and the allocator's round
// trip was most of that. Each thread keeps one freed block.
struct StringBlock
{
    std::size_t capacity; // bytes of room for the text and its terminator
};

constexpr std::size_t kSmallestRoom = 32; // most texts of a drawing fit a kept block
constexpr std::size_t kLargestKept = 256; // a rare long text's block goes back at once

// Sanitizer builds give every string a block of its own, so that a use after acutDelString is
// still caught.
#if defined(OSTREL_SANITIZE)
constexpr bool kKeepsBlocks = false;
#else
constexpr bool kKeepsBlocks = true;
#endif

class KeptBlock
{
public:
    KeptBlock() = default;
    KeptBlock(const KeptBlock&) = delete;
    KeptBlock& operator=(const KeptBlock&) = delete;
    ~KeptBlock() { ::operator delete(m_block); }

    // A block with room for size bytes: the kept one when it is large enough.
    StringBlock* take(std::size_t size)
    {
        if (m_block && m_block->capacity >= size)
            return std::exchange(m_block, nullptr);
        const std::size_t capacity = std::max(size, kSmallestRoom);
        auto* block = static_cast<StringBlock*>(::operator new(sizeof(StringBlock) + capacity));
        block->capacity = capacity;
        return block;
    }

    // Keeps a freed block for the next take, unless one is kept already or it is a large one.
    void give(StringBlock* block)
    {
        if (kKeepsBlocks && !m_block && block->capacity <= kLargestKept) {
            m_block = block;
            return;
        }
        ::operator delete(block);
    }

private:
    StringBlock* m_block = nullptr;
};

KeptBlock& keptBlock()
{
    // The library is loaded with the programs and modules that use it, never on its own: its
    // thread data sit at a fixed place, with no lookup on each copy.
    [[gnu::tls_model("initial-exec")]] thread_local KeptBlock t_kept;
    return t_kept;
}

ACHAR* textOf(StringBlock* block)
{
    return reinterpret_cast<ACHAR*>(block + 1);
}

StringBlock* blockOf(ACHAR* text)
{
    return reinterpret_cast<StringBlock*>(text) - 1;
}

} // namespace

int acutRelRb(struct resbuf* rb)
{
    while (rb) {
        resbuf* next = rb->rbnext;
        if (holdsString(rb->restype))
            acutDelString(rb->resval.rstring);
        else if (holdsBinary(rb->restype))
            delete[] rb->resval.rbinary.buf;
        delete rb;
        rb = next;
    }
    return RTNORM;
}

ACHAR* acutNewString(const ACHAR* text)
{
    if (!text)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    ACHAR* copy = textOf(keptBlock().take(size));
    std::memcpy(copy, text, size);
    return copy;
}

void acutDelString(ACHAR*& text)
{
    if (text)
        keptBlock().give(blockOf(text));
    text = nullptr;
}
