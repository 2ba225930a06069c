// The framework's non-window core: CObject with run-time classes, exceptions, CFile and
// CStdioFile, plus CString and CObArray.
#pragma once

#include <afxstr.h>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <windows.h>

#ifndef ASSERT
#define ASSERT(f) assert(f)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define TRACE(...) ((void)0)
#endif
#ifndef afx_msg
#define afx_msg
#endif
#define AFX_DATA
#define AFX_API_EXPORT MFC_API
#define AFX_EXT_CLASS

class CObject;

// Constant description of a class; records form a chain to the root class CObject.
struct MFC_API CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, create)                               \
    const CRuntimeClass class_name::class##class_name = {                                          \
        #class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, create,                         \
        RUNTIME_CLASS(base_class_name)};                                                           \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                       \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, &class_name::CreateObject)

// The root class.
class MFC_API CObject
{
public:
    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    // A module may keep a framework object per drawing item, a million of them: small objects
    // are carved from large blocks by size, without the general allocator's header on each.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// Framework exceptions are thrown as pointers (throw new ...) and end with Delete().
class MFC_API CException : public CObject
{
    DECLARE_DYNAMIC(CException)

public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    void Delete();
    // Writes the text that describes the failure; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext = nullptr) const;
    // Shows the description in a message box (warning icon, OK).
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;

    BOOL m_bAutoDelete;
};

class MFC_API CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
};

class MFC_API CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)

public:
    enum
    {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);
    BOOL GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext = nullptr) const override;

    // The cause for a POSIX errno value.
    static int OsErrorToException(LONG osError);
    static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] MFC_API void AfxThrowFileException(int cause, LONG osError = -1,
                                                LPCTSTR fileName = nullptr);

namespace mfc::detail {
class Replacement;
}

// A file opened through the system-call seam of <mfc/FileSeam.h>. A file opened to be created
// or emptied (modeCreate without modeNoTruncate) is written into a temporary file beside it,
// which takes its place at Close; Abort, a failed write and destruction leave it as it was.
class MFC_API CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)

public:
    enum OpenFlags
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition
    {
        begin = 0,
        current = 1,
        end = 2
    };
    static constexpr int hFileNull = -1;

    CFile();
    CFile(LPCTSTR fileName, UINT openFlags);
    ~CFile() override;

    // FALSE on failure, with the cause and file name in *error when given.
    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Throw CFileException* on failure.
    virtual void Write(const void* buffer, UINT count);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    CString GetFileName() const;

    int m_hFile = hFileNull;

protected:
    void closeHandle(bool throwOnError);
    void writeAll(const char* data, std::size_t count);
    bool replacing() const { return m_replacement != nullptr; }

    CString m_strFileName;
    BOOL m_bCloseOnDelete = FALSE;

private:
    BOOL openReplacement(const std::string& path, UINT openFlags, CFileException* error);
    BOOL openInPlace(const std::string& path, UINT openFlags, CFileException* error);
    [[noreturn]] void failWrite(int osError);

    std::unique_ptr<mfc::detail::Replacement> m_replacement;
    std::uint64_t m_bytesWritten = 0;
};

// A buffered file for writing, text or binary. In text mode each line feed written becomes CR LF.
class MFC_API CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)

public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR fileName, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    void flushBuffer();
    // Copies bytes into the buffer, writing it out each time it fills.
    void buffer(const char* data, std::size_t count);

    bool m_text = true;
    std::unique_ptr<char[]> m_buffer; // made at the first write, kept to the end
    std::size_t m_buffered = 0;
};

#include <afxcoll.h>
