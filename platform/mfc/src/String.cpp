// CString: byte string operations, locale-independent formatting and case folding.
#include <QString>
#include <afxstr.h>
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <string>

namespace {

// GetLength answers in an int.
constexpr std::size_t kMaxLength = static_cast<std::size_t>(std::numeric_limits<int>::max());

// The literal's closing zero counts too: TrimLeft and TrimRight pass data() on as a C string.
constexpr std::string_view kBlanks = " \t\n\v\f\r";

// printf under the "C" locale, whatever locale Qt took from the environment.
class CLocaleScope
{
public:
    // uselocale switches the calling thread only, so other threads keep their locale. The "C"
    // locale is made once and kept.
    CLocaleScope()
    {
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        m_previous = uselocale(cLocale);
    }
    ~CLocaleScope() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

// Formats into a small buffer first and goes to the heap only for longer text. A null format or a
// failed conversion gives an empty string.
std::string formatV(const char* format, va_list args)
{
    if (!format)
        return {};
    CLocaleScope scope;
    va_list copy;
    // vsnprintf uses up the list it is given, and a long text needs a second pass over the
    // arguments.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n leaves out the terminator: 255 bytes fit the buffer, 256 do not.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    // For n = 300 the second pass gets 301 bytes, the last for the terminator, which the resize
    // then drops.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

bool isAscii(std::string_view s)
{
    // Where char is signed, a byte above 0x7F is negative and would pass the test without the
    // cast.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The bytes to trim: a handful, so a plain loop beats a library search per byte, and most bytes
// of a text lie above the highest of them (blanks and line breaks are the lowest).
struct TrimSet
{
    // Keeps a view of targets, not a copy, so they must outlive the set. Null gives an empty set,
    // which holds nothing.
    explicit TrimSet(const char* targets)
    {
        const char* first = targets ? targets : "";
        const char* end = first;
        for (; *end; ++end)
            highest = std::max(highest, static_cast<unsigned char>(*end));
        members = std::string_view(first, static_cast<std::size_t>(end - first));
    }
    bool holds(char c) const
    {
        // With the blanks as the set the highest byte is 32, the space, so a letter is turned down
        // by this one comparison.
        if (static_cast<unsigned char>(c) > highest)
            return false;
        for (const char member : members) {
            if (member == c)
                return true;
        }
        return false;
    }
    std::string_view members;
    unsigned char highest = 0;
};

// How many bytes at the start, or at the end, of text belong to set.
std::size_t leadingCount(std::string_view text, const TrimSet& set)
{
    std::size_t n = 0;
    while (n < text.size() && set.holds(text[n]))
        ++n;
    return n;
}
std::size_t trailingCount(std::string_view text, const TrimSet& set)
{
    std::size_t n = 0;
    while (n < text.size() && set.holds(text[text.size() - 1 - n]))
        ++n;
    return n;
}

// strcmp promises only the sign of its answer; callers of Compare get exactly -1, 0 or 1.
int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

// The 16-byte storage: a block holds its capacity, then capacity bytes and the terminator.
static_assert(sizeof(CString) == 16, "CString grew past its 16 bytes");

CString::CString(CString&& other) noexcept
{
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    // Both objects now name the same heap block, if there is one; making the other an empty inline
    // string leaves a single owner.
    other.SetInline({});
}

void CString::InitLong(std::string_view text)
{
    // AssignNewBlock releases the present storage, so the raw bytes must first form a valid empty
    // string.
    SetInline({});
    AssignNewBlock(text, text.size());
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        Assign(other.view());
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    // Without this test a self-move would give up its own block and then empty itself.
    if (this != &other) {
        Release();
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.SetInline({});
    }
    return *this;
}

// A heap block is kept, with its capacity, for the next text.
void CString::Empty()
{
    SetSize(0);
}

std::size_t CString::Capacity() const
{
    if (!OnHeap())
        return kInlineCapacity;
    std::size_t capacity;
    std::memcpy(&capacity, Block(), sizeof capacity);
    return capacity;
}

// Sets the terminator and the length only; the bytes before size must already be in place, or be
// written next. It does not grow the storage.
void CString::SetSize(std::size_t size)
{
    assert(size <= Capacity() && "size beyond the capacity");
    if (!OnHeap()) {
        m_bytes[size] = '\0';
        // The last byte holds the room left: the full inline capacity for an empty string, 0 for a
        // full one.
        m_bytes[kLast] = static_cast<char>(kInlineCapacity - size);
        return;
    }
    Block()[kHeader + size] = '\0';
    // Fits in 32 bits, as AssignNewBlock lets no block hold more than kMaxLength bytes.
    const auto length = static_cast<std::uint32_t>(size);
    std::memcpy(m_bytes + sizeof(char*), &length, sizeof length);
}

// Keeps the text and never shrinks the storage.
void CString::Reserve(std::size_t capacity)
{
    if (capacity > Capacity())
        AssignNewBlock(view(), capacity);
}

void CString::AssignNewBlock(std::string_view text, std::size_t capacity)
{
    assert(text.size() <= capacity && "text larger than the block");
    // This and the allocation come before any change, so the string keeps its old text if either
    // throws.
    if (capacity > kMaxLength)
        throw std::length_error("CString longer than 2 GB");
    char* block = new char[kHeader + capacity + 1];
    std::memcpy(block, &capacity, sizeof capacity);
    std::memcpy(block + kHeader, text.data(), text.size());
    // Released only after the copy, because text may lie in the old block, as it does when Reserve
    // calls.
    Release();
    std::memcpy(m_bytes, &block, sizeof block);
    m_bytes[kLast] = static_cast<char>(kHeapTag);
    SetSize(text.size());
}

void CString::Assign(std::string_view text)
{
    if (text.size() > Capacity()) {
        AssignNewBlock(text, text.size());
        return;
    }
    // memmove: text may be a piece of this string.
    if (!text.empty())
        std::memmove(Data(), text.data(), text.size());
    SetSize(text.size());
}

void CString::Append(std::string_view text)
{
    const std::size_t size = Size();
    // Subtracting from the capacity avoids a sum that could overflow. Splice does the growing and
    // copes with text from this string.
    if (text.size() > Capacity() - size) {
        Splice(size, 0, text);
        return;
    }
    // Text from this string lies before the end, where the bytes go.
    if (!text.empty())
        std::memcpy(Data() + size, text.data(), text.size());
    SetSize(size + text.size());
}

// Replaces count bytes at first by text; a count of 0 inserts and an empty text deletes. In
// "abcdef", Splice(1, 2, "XYZ") moves the tail "def" from 3 to 4 and gives "aXYZdef".
void CString::Splice(std::size_t first, std::size_t count, std::string_view text)
{
    const std::size_t size = Size();
    assert(first <= size && count <= size - first && "range outside the string");
    const char* data = Data();
    if (!text.empty() && text.data() < data + size && data < text.data() + text.size()) {
        // Text from this string itself (s += s, s.Insert(0, s)): the moves below would change it.
        const std::string copy(text);
        // The copy lies outside this string, so the second call does not come here again.
        Splice(first, count, copy);
        return;
    }
    const std::size_t newSize = size - count + text.size();
    // Doubling keeps repeated appends cheap: a capacity of 100 that needs 101 becomes 200. A size
    // beyond kMaxLength still reaches AssignNewBlock, which throws.
    if (newSize > Capacity())
        Reserve(std::max(newSize, std::min(2 * Capacity(), kMaxLength)));
    // Read again, since Reserve may have moved the text and left data pointing at the old block.
    char* bytes = Data();
    // The tail moves before the text is written over its place, and its old and new ranges may
    // overlap, hence memmove.
    std::memmove(bytes + first + text.size(), bytes + first + count, size - first - count);
    if (!text.empty())
        std::memcpy(bytes + first, text.data(), text.size());
    SetSize(newSize);
}

// Leaves the pointer in m_bytes as it was, so the caller must give the object new contents or be
// done with it.
void CString::FreeBlock()
{
    delete[] Block();
}

// Takes length bytes as they are, zero bytes included. Null or a length of 0 or less gives an
// empty string.
CString::CString(LPCTSTR text, int length)
    : CString(text && length > 0 ? std::string_view(text, static_cast<size_t>(length))
                                 : std::string_view())
{
}

CString::CString(TCHAR ch, int repeat)
{
    // Reserve reads the present capacity, so the storage must be valid before it is called.
    SetInline({});
    if (repeat <= 0)
        return;
    Reserve(static_cast<size_t>(repeat));
    std::memset(Data(), ch, static_cast<size_t>(repeat));
    SetSize(static_cast<size_t>(repeat));
}

CString& CString::operator=(TCHAR ch)
{
    Assign(std::string_view(&ch, 1));
    return *this;
}

TCHAR CString::GetAt(int index) const
{
    assert(index >= 0 && index < GetLength() && "CString index out of range");
    return Data()[index];
}

// Writing a zero byte does not shorten the string; its length stays as it was.
void CString::SetAt(int index, TCHAR ch)
{
    assert(index >= 0 && index < GetLength() && "CString index out of range");
    Data()[index] = ch;
}

CString& CString::operator+=(const CString& other)
{
    Append(other.view());
    return *this;
}

CString& CString::operator+=(LPCTSTR text)
{
    if (text)
        Append(text);
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    Append(std::string_view(&ch, 1));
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
    // The result is built in a string of its own first, so the arguments may point into this
    // string.
    Assign(formatV(format, args));
    va_end(args);
}

void CString::AppendFormat(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    Append(formatV(format, args));
    va_end(args);
}

// Stops at the first zero byte, unlike operator== between two CStrings, which compares the whole
// lengths. Null counts as empty.
int CString::Compare(LPCTSTR other) const
{
    return sign(std::strcmp(Data(), other ? other : ""));
}

// Plain ASCII is compared byte by byte without allocating; otherwise both texts are read as UTF-8
// and Qt folds the case. "ab" against "ABC" agrees over two bytes, and the shorter one sorts
// first: -1.
int CString::CompareNoCase(LPCTSTR other) const
{
    const std::string_view a = view();
    const std::string_view b = other ? other : "";
    if (isAscii(a) && isAscii(b)) {
        size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            char x = asciiLower(a[i]);
            char y = asciiLower(b[i]);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return sign(qa.compare(qb, Qt::CaseInsensitive));
}

CString CString::Mid(int first) const
{
    // A negative first counts as 0, so Mid(-2) of "hello" asks for all 5 bytes; a first past the
    // end gives a negative count, which is clamped to 0.
    return Mid(first, GetLength() - std::max(first, 0));
}

CString CString::Mid(int first, int count) const
{
    // first is clamped before count, whose limit depends on it: Mid(3, 10) of "hello" becomes 3
    // and 2, "lo".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(view().substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    // Clamped before the start is worked out: Right(9) of "hello" would otherwise begin at -4.
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

static int toIndex(size_t pos)
{
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(TCHAR ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    return toIndex(view().find(ch, static_cast<size_t>(start)));
}

int CString::Find(LPCTSTR sub, int start) const
{
    // A start equal to the length is allowed; an empty sub is then found right there.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    return toIndex(view().find(sub, static_cast<size_t>(start)));
}

int CString::ReverseFind(TCHAR ch) const
{
    return toIndex(view().rfind(ch));
}

CString& CString::Trim()
{
    // The right end goes first because that only sets the size, and TrimLeft then has fewer bytes
    // to move.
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
    return TrimLeft(kBlanks.data());
}
CString& CString::TrimLeft(TCHAR target)
{
    // A zero target makes an empty set, so nothing is trimmed.
    const char set[2] = {target, '\0'};
    return TrimLeft(set);
}
CString& CString::TrimLeft(LPCTSTR targets)
{
    const std::size_t n = leadingCount(view(), TrimSet(targets));
    if (n > 0)
        Splice(0, n, {});
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kBlanks.data());
}
CString& CString::TrimRight(TCHAR target)
{
    const char set[2] = {target, '\0'};
    return TrimRight(set);
}
CString& CString::TrimRight(LPCTSTR targets)
{
    const std::string_view text = view();
    const std::size_t n = trailingCount(text, TrimSet(targets));
    if (n > 0)
        SetSize(text.size() - n);
    return *this;
}

int CString::Replace(TCHAR oldCh, TCHAR newCh)
{
    int n = 0;
    char* data = Data();
    for (size_t i = 0; i < Size(); ++i) {
        if (data[i] == oldCh) {
            data[i] = newCh;
            ++n;
        }
    }
    return n;
}

// Searches the old text only, so what was put in is not replaced again: "aa" to "a" in "aaa" gives
// "aa" and a count of 1.
int CString::Replace(LPCTSTR oldText, LPCTSTR newText)
{
    std::string_view from = oldText ? oldText : "";
    std::string_view to = newText ? newText : "";
    // An empty text matches everywhere without moving pos on, and the loop would not end.
    if (from.empty())
        return 0;
    const std::string_view all = view();
    int n = 0;
    // Built apart from this string, because all, and perhaps newText, still point into it.
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = all.find(from, pos)) != std::string_view::npos;
         pos = hit + from.size()) {
        out.append(all, pos, hit - pos);
        out.append(to);
        ++n;
    }
    if (n == 0)
        return 0;
    out.append(all.substr(pos));
    Assign(out);
    return n;
}

int CString::Remove(TCHAR ch)
{
    char* data = Data();
    char* end = std::remove(data, data + Size(), ch);
    // Counted before SetSize, which changes what Size() answers.
    const int n = static_cast<int>(data + Size() - end);
    SetSize(static_cast<size_t>(end - data));
    return n;
}

int CString::Insert(int index, TCHAR ch)
{
    const char text[2] = {ch, '\0'};
    return Insert(index, text);
}

int CString::Insert(int index, LPCTSTR text)
{
    // An index below 0 inserts at the start, one past the end appends.
    index = std::clamp(index, 0, GetLength());
    Splice(static_cast<size_t>(index), 0, text ? text : "");
    return GetLength();
}

// An index outside the string or a count of 0 or less changes nothing. The count is cut at the
// end: Delete(3, 10) on "hello" removes 2 bytes.
int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        Splice(static_cast<size_t>(index),
               std::min(static_cast<size_t>(count), Size() - static_cast<size_t>(index)), {});
    return GetLength();
}

// Makes the string at least minLength long, with zeros after the old text, so the caller may write
// that many bytes. After "abc", GetBuffer(10) and no writing, ReleaseBuffer(-1) finds the first
// zero at 3 and restores "abc".
LPTSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength()) {
        const size_t old = Size();
        Reserve(static_cast<size_t>(minLength));
        std::memset(Data() + old, 0, static_cast<size_t>(minLength) - old);
        SetSize(static_cast<size_t>(minLength));
    }
    return Data();
}

// A negative length means up to the first zero byte. A given length can only shorten the string,
// never lengthen it.
void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(Data(), Size()));
    SetSize(static_cast<size_t>(std::min(newLength, GetLength())));
}

bool operator==(const CString& a, const CString& b)
{
    return a.view() == b.view();
}
// Here b ends at its first zero byte, so a CString with a zero byte inside equals no C string.
bool operator==(const CString& a, LPCTSTR b)
{
    return a.view() == (b ? b : "");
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
// Orders by unsigned byte value, with case counting and no regard to the locale.
bool operator<(const CString& a, const CString& b)
{
    return a.view() < b.view();
}
