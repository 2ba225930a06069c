// The command line (print sink, input source, acutPrintf), result buffers and host strings.
#include "acutads.h"
#include "cad/Host.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <locale.h>
#include <string>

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

} // namespace

int acutRelRb(struct resbuf* rb)
{
    while (rb) {
        resbuf* next = rb->rbnext;
        if (holdsString(rb->restype))
            delete[] rb->resval.rstring;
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
    const std::size_t n = std::strlen(text);
    auto* copy = new ACHAR[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

void acutDelString(ACHAR*& text)
{
    delete[] text;
    text = nullptr;
}
