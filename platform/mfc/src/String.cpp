// CString: byte string operations, locale-independent formatting and case folding.
#include <QString>
#include <afxstr.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

// printf under the "C" locale, whatever locale Qt took from the environment.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        m_previous = uselocale(cLocale);
    }
    ~CLocaleScope() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

std::string formatV(const char* format, va_list args)
{
    if (!format)
        return {};
    CLocaleScope scope;
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

CString::CString(LPCTSTR text) : m_data(text ? text : "") {}

CString::CString(LPCTSTR text, int length)
{
    if (text && length > 0)
        m_data.assign(text, static_cast<size_t>(length));
}

CString::CString(TCHAR ch, int repeat)
{
    if (repeat > 0)
        m_data.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCTSTR text)
{
    m_data = text ? text : "";
    return *this;
}

CString& CString::operator=(TCHAR ch)
{
    m_data.assign(1, ch);
    return *this;
}

TCHAR CString::GetAt(int index) const
{
    assert(index >= 0 && index < GetLength() && "CString index out of range");
    return m_data[static_cast<size_t>(index)];
}

void CString::SetAt(int index, TCHAR ch)
{
    assert(index >= 0 && index < GetLength() && "CString index out of range");
    m_data[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& other)
{
    m_data += other.m_data;
    return *this;
}

CString& CString::operator+=(LPCTSTR text)
{
    if (text)
        m_data += text;
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    m_data += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCTSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCTSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, TCHAR b)
{
    CString r(a);
    r += b;
    return r;
}

void CString::Format(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    m_data = formatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    m_data += formatV(format, args);
    va_end(args);
}

int CString::Compare(LPCTSTR other) const
{
    return sign(std::strcmp(m_data.c_str(), other ? other : ""));
}

int CString::CompareNoCase(LPCTSTR other) const
{
    std::string_view b = other ? other : "";
    if (isAscii(m_data) && isAscii(b)) {
        size_t n = std::min(m_data.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            char x = asciiLower(m_data[i]);
            char y = asciiLower(b[i]);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return m_data.size() == b.size() ? 0 : (m_data.size() < b.size() ? -1 : 1);
    }
    QString qa = QString::fromUtf8(m_data.data(), static_cast<qsizetype>(m_data.size()));
    QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return sign(qa.compare(qb, Qt::CaseInsensitive));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength() - std::max(first, 0));
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(
        std::string_view(m_data).substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

static int toIndex(size_t pos)
{
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(TCHAR ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    return toIndex(m_data.find(ch, static_cast<size_t>(start)));
}

int CString::Find(LPCTSTR sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    return toIndex(m_data.find(sub, static_cast<size_t>(start)));
}

int CString::ReverseFind(TCHAR ch) const
{
    return toIndex(m_data.rfind(ch));
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}
CString& CString::Trim(TCHAR target)
{
    return TrimRight(target).TrimLeft(target);
}
CString& CString::Trim(LPCTSTR targets)
{
    return TrimRight(targets).TrimLeft(targets);
}

CString& CString::TrimLeft()
{
    return TrimLeft(std::string(kBlanks).c_str());
}
CString& CString::TrimLeft(TCHAR target)
{
    const char set[2] = {target, '\0'};
    return TrimLeft(set);
}
CString& CString::TrimLeft(LPCTSTR targets)
{
    size_t n = m_data.find_first_not_of(targets ? targets : "");
    m_data.erase(0, n == std::string::npos ? m_data.size() : n);
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(std::string(kBlanks).c_str());
}
CString& CString::TrimRight(TCHAR target)
{
    const char set[2] = {target, '\0'};
    return TrimRight(set);
}
CString& CString::TrimRight(LPCTSTR targets)
{
    size_t n = m_data.find_last_not_of(targets ? targets : "");
    m_data.erase(n == std::string::npos ? 0 : n + 1);
    return *this;
}

int CString::Replace(TCHAR oldCh, TCHAR newCh)
{
    int n = 0;
    for (char& c : m_data) {
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    }
    return n;
}

int CString::Replace(LPCTSTR oldText, LPCTSTR newText)
{
    std::string_view from = oldText ? oldText : "";
    std::string_view to = newText ? newText : "";
    if (from.empty())
        return 0;
    int n = 0;
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = m_data.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(m_data, pos, hit - pos);
        out.append(to);
        ++n;
    }
    out.append(m_data, pos);
    m_data = std::move(out);
    return n;
}

int CString::Remove(TCHAR ch)
{
    auto end = std::remove(m_data.begin(), m_data.end(), ch);
    int n = static_cast<int>(m_data.end() - end);
    m_data.erase(end, m_data.end());
    return n;
}

int CString::Insert(int index, TCHAR ch)
{
    const char text[2] = {ch, '\0'};
    return Insert(index, text);
}

int CString::Insert(int index, LPCTSTR text)
{
    index = std::clamp(index, 0, GetLength());
    m_data.insert(static_cast<size_t>(index), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        m_data.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

LPTSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength()) {
        size_t old = m_data.size();
        m_data.resize(static_cast<size_t>(minLength));
        std::fill(m_data.begin() + static_cast<std::ptrdiff_t>(old), m_data.end(), '\0');
    }
    return m_data.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_data.c_str()));
    m_data.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

bool operator==(const CString& a, const CString& b)
{
    return a.str() == b.str();
}
bool operator==(const CString& a, LPCTSTR b)
{
    return a.str() == (b ? b : "");
}
bool operator==(LPCTSTR a, const CString& b)
{
    return b == a;
}
bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
bool operator!=(const CString& a, LPCTSTR b)
{
    return !(a == b);
}
bool operator!=(LPCTSTR a, const CString& b)
{
    return !(b == a);
}
bool operator<(const CString& a, const CString& b)
{
    return a.str() < b.str();
}
