// CString: the framework's single-byte string, bytes in the host's code page (UTF-8 here).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <windows.h>

#define MFC_API __attribute__((visibility("default")))

class MFC_API CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR text);
    CString(LPCTSTR text, int length);
    CString(TCHAR ch, int repeat = 1);
    explicit CString(std::string_view text) : m_data(text) {}
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR text);
    CString& operator=(TCHAR ch);

    int GetLength() const { return static_cast<int>(m_data.size()); }
    BOOL IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }
    TCHAR GetAt(int index) const;
    TCHAR operator[](int index) const { return GetAt(index); }
    void SetAt(int index, TCHAR ch);
    operator LPCTSTR() const { return m_data.c_str(); }
    LPCTSTR GetString() const { return m_data.c_str(); }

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
    int Collate(LPCTSTR other) const { return Compare(other); }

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

    const std::string& str() const { return m_data; }
    std::string_view view() const { return m_data; }

private:
    std::string m_data;
};

MFC_API bool operator==(const CString& a, const CString& b);
MFC_API bool operator==(const CString& a, LPCTSTR b);
MFC_API bool operator==(LPCTSTR a, const CString& b);
MFC_API bool operator!=(const CString& a, const CString& b);
MFC_API bool operator!=(const CString& a, LPCTSTR b);
MFC_API bool operator!=(LPCTSTR a, const CString& b);
MFC_API bool operator<(const CString& a, const CString& b);
