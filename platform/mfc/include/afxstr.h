// CString: the framework's single-byte string, bytes in the host's code page (UTF-8 here).
#pragma once

#include <cassert>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <windows.h>

#define MFC_API __attribute__((visibility("default")))

// 16 bytes: a string of up to 15 bytes lives inside the object, a longer one in one heap block.
// Records hold several short strings each ("P000001", "KR", "1234567.890") by the million, and
// std::string took 32 bytes for the same 15. Any byte may be held, NUL included.
class MFC_API CString
{
public:
    CString() noexcept : m_bytes{} { m_bytes[kLast] = static_cast<char>(kInlineCapacity); }
    CString(const CString& other) : CString(other.view()) {}
    CString(CString&& other) noexcept;
    CString(LPCTSTR text) : CString(std::string_view(text ? text : "")) {}
    CString(LPCTSTR text, int length);
    CString(TCHAR ch, int repeat = 1);
    // Short texts, the most of a drawing's, are copied here without a call.
    explicit CString(std::string_view text)
    {
        if (text.size() <= kInlineCapacity)
            SetInline(text);
        else
            InitLong(text);
    }
    ~CString() { Release(); }

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(LPCTSTR text)
    {
        const std::string_view bytes(text ? text : "");
        // An inline string takes a short text inline; a block keeps its room for later growth.
        if (!OnHeap() && bytes.size() <= kInlineCapacity)
            SetInline(bytes);
        else
            Assign(bytes);
        return *this;
    }
    CString& operator=(TCHAR ch);

    int GetLength() const { return static_cast<int>(Size()); }
    BOOL IsEmpty() const { return Size() == 0; }
    void Empty();
    TCHAR GetAt(int index) const;
    TCHAR operator[](int index) const { return GetAt(index); }
    void SetAt(int index, TCHAR ch);
    operator LPCTSTR() const { return Data(); }
    LPCTSTR GetString() const { return Data(); }

    CString& operator+=(const CString& other);
    CString& operator+=(LPCTSTR text);
    CString& operator+=(TCHAR ch);
    MFC_API friend CString operator+(const CString& a, const CString& b);
    MFC_API friend CString operator+(const CString& a, LPCTSTR b);
    MFC_API friend CString operator+(LPCTSTR a, const CString& b);
    MFC_API friend CString operator+(const CString& a, TCHAR b);

    // printf-style formatting without a length limit; numbers never take the locale's form.
    void Format(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));

    // Compare is byte-wise; CompareNoCase folds letters (non-ASCII letters by Unicode rules).
    int Compare(LPCTSTR other) const;
    int CompareNoCase(LPCTSTR other) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // -1 when not found; the start index counts from the beginning.
    int Find(TCHAR ch, int start = 0) const;
    int Find(LPCTSTR sub, int start = 0) const;
    int ReverseFind(TCHAR ch) const;

    // Without an argument the blank, tab, line feed, vertical tab, form feed and carriage return.
    CString& Trim();
    CString& Trim(TCHAR target);
    CString& Trim(LPCTSTR targets);
    CString& TrimLeft();
    CString& TrimLeft(TCHAR target);
    CString& TrimLeft(LPCTSTR targets);
    CString& TrimRight();
    CString& TrimRight(TCHAR target);
    CString& TrimRight(LPCTSTR targets);

    int Replace(TCHAR oldCh, TCHAR newCh);
    int Replace(LPCTSTR oldText, LPCTSTR newText);
    int Remove(TCHAR ch);
    int Insert(int index, TCHAR ch);
    int Insert(int index, LPCTSTR text);
    int Delete(int index, int count = 1);

    // Loads the string from the resource chain (modules' string tables, newest first).
    BOOL LoadString(UINT id);

    // A writable buffer of at least minLength bytes; ReleaseBuffer(-1) takes the length up to
    // the first zero byte.
    LPTSTR GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

    std::string_view view() const { return {Data(), Size()}; }

private:
    // Inline, the last byte holds the unused inline room, so a string of exactly 15 bytes has its
    // terminator there. On the heap that byte is kHeapTag, the first eight bytes point at the
    // block, the next four hold the length, and the block starts with its capacity.
    static constexpr std::size_t kInlineCapacity = 15;
    static constexpr std::size_t kLast = 15;
    static constexpr unsigned char kHeapTag = 0xFF;
    static constexpr std::size_t kHeader = sizeof(std::size_t);

    bool OnHeap() const { return static_cast<unsigned char>(m_bytes[kLast]) == kHeapTag; }
    char* Block() const
    {
        char* block;
        std::memcpy(&block, m_bytes, sizeof block);
        return block;
    }
    const char* Data() const { return OnHeap() ? Block() + kHeader : m_bytes; }
    char* Data() { return OnHeap() ? Block() + kHeader : m_bytes; }
    std::size_t Size() const
    {
        if (!OnHeap())
            return kInlineCapacity - static_cast<unsigned char>(m_bytes[kLast]);
        std::uint32_t size;
        std::memcpy(&size, m_bytes + sizeof(char*), sizeof size);
        return size;
    }
    std::size_t Capacity() const;
    // Text may be a piece of this string: every byte is read before the first is written.
    void SetInline(std::string_view text)
    {
        assert(text.size() <= kInlineCapacity && "text too long to hold inline");
        char bytes[sizeof m_bytes] = {};
        CopyShort(bytes, text.data(), text.size());
        bytes[kLast] = static_cast<char>(kInlineCapacity - text.size());
        std::memcpy(m_bytes, bytes, sizeof bytes);
    }
    // Copies up to 15 bytes with two overlapping loads and stores, never reading past from + size.
    static void CopyShort(char* to, const char* from, std::size_t size)
    {
        if (size >= 8) {
            CopyPair<std::uint64_t>(to, from, size);
        } else if (size >= 4) {
            CopyPair<std::uint32_t>(to, from, size);
        } else if (size > 0) {
            const char first = from[0], middle = from[size / 2], last = from[size - 1];
            to[0] = first;
            to[size / 2] = middle;
            to[size - 1] = last;
        }
    }
    template <typename Word> static void CopyPair(char* to, const char* from, std::size_t size)
    {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
    }
    // The constructor's case of a text longer than the inline room.
    void InitLong(std::string_view text);
    // Shortens or lengthens (within the capacity) and writes the terminator; new bytes are
    // undefined until written.
    void SetSize(std::size_t size);
    // Room for capacity bytes and the terminator, keeping the contents.
    void Reserve(std::size_t capacity);
    // Makes the count bytes at first become text, which may point into this string.
    void Splice(std::size_t first, std::size_t count, std::string_view text);
    void Assign(std::string_view text);
    void Append(std::string_view text);
    // A block of exactly capacity bytes, holding text; the old block is freed.
    void AssignNewBlock(std::string_view text, std::size_t capacity);
    // Inline: records delete their strings by the million, and most are held inline.
    void Release()
    {
        if (OnHeap())
            FreeBlock();
    }
    void FreeBlock();

    alignas(8) char m_bytes[16];
};

MFC_API bool operator==(const CString& a, const CString& b);
MFC_API bool operator==(const CString& a, LPCTSTR b);
MFC_API bool operator==(LPCTSTR a, const CString& b);
MFC_API bool operator!=(const CString& a, const CString& b);
MFC_API bool operator!=(const CString& a, LPCTSTR b);
MFC_API bool operator!=(LPCTSTR a, const CString& b);
MFC_API bool operator<(const CString& a, const CString& b);
