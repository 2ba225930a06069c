// CException and CFileException: causes from errno and the report shown to the user.
#include <afxwin.h>
#include <cerrno>
#include <cstring>

// Carries errors as heap objects thrown by pointer and turns them into text for the user.
// ThrowOsError maps an errno value to a cause and throws a CFileException holding both;
// ReportError later asks GetErrorMessage for the text and shows it in a message box. The catcher
// releases the object with Delete.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

void CException::Delete()
{
    // The flag must be set only for objects made with new. After this call the pointer may no
    // longer be used.
    if (m_bAutoDelete)
        delete this;
}

// The base class has no text of its own: it empties the buffer and returns FALSE, which sends
// ReportError to its fallbacks.
BOOL CException::GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (error && maxError > 0)
        error[0] = '\0';
    return FALSE;
}

// Tries the exception's own text first, then the caller's message id, then a fixed sentence. An id
// of 0 means none was given.
int CException::ReportError(UINT type, UINT messageId) const
{
    char text[1024];
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, type);
    if (messageId != 0)
        return AfxMessageBox(messageId, type);
    return AfxMessageBox("An unexpected error occurred.", type);
}

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

namespace {

// The results are used as format strings with the file name as sole argument, so each text must
// contain exactly one %s. Values outside the switch get the generic text.
const char* causeText(int cause)
{
    switch (cause) {
    case CFileException::none:
        return "No error occurred while accessing %s.";
    case CFileException::generic:
        return "An unexpected error occurred while accessing %s.";
    case CFileException::fileNotFound:
        return "%s was not found.";
    case CFileException::badPath:
        return "%s contains an invalid path.";
    case CFileException::tooManyOpenFiles:
        return "%s could not be opened because there are too many open files.";
    case CFileException::accessDenied:
        return "Access to %s was denied.";
    case CFileException::invalidFile:
        return "An invalid file handle was associated with %s.";
    case CFileException::removeCurrentDir:
        return "%s could not be removed because it is the current directory.";
    case CFileException::directoryFull:
        return "%s could not be created because the directory is full.";
    case CFileException::badSeek:
        return "Seek failed on %s.";
    case CFileException::hardIO:
        return "A hardware I/O error was reported while accessing %s.";
    case CFileException::sharingViolation:
        return "A sharing violation occurred while accessing %s.";
    case CFileException::lockViolation:
        return "A locking violation occurred while accessing %s.";
    case CFileException::diskFull:
        return "Disk full while accessing %s.";
    case CFileException::endOfFile:
        return "An attempt was made to access %s past its end.";
    }
    return "An unexpected error occurred while accessing %s.";
}

} // namespace

BOOL CFileException::GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // A size of 0 has to leave here, as maxError - 1 below would wrap to a huge unsigned value.
    if (!error || maxError == 0)
        return FALSE;
    CString name = m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
    CString text;
    text.Format(causeText(m_cause), name.GetString());
    // Only a positive error number adds a second line. On Linux, fileNotFound with ENOENT for
    // a.txt gives "a.txt was not found." followed by "(No such file or directory)".
    if (m_lOsError > 0)
        text.AppendFormat("\n(%s)", std::strerror(static_cast<int>(m_lOsError)));
    std::strncpy(error, text, maxError - 1);
    // strncpy writes no terminator when it cuts the text. With maxError 8, seven characters are
    // copied and the eighth becomes the NUL.
    error[maxError - 1] = '\0';
    return TRUE;
}

// Expects errno values, not Win32 error codes. Many values share one cause, so the mapping cannot
// be reversed.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
    case ENXIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
    // A non-blocking flock reports this when someone else holds the lock, so it counts as a
    // sharing violation.
    case EWOULDBLOCK:
        return sharingViolation;
    case ENOLCK:
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    }
    // Values not listed, such as ENOMEM, end up here.
    return generic;
}

// The raw number is passed along with the cause, so GetErrorMessage can still add the system's own
// wording.
void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName)
{
    AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    // Thrown by pointer, so handlers must catch CFileException* or a base pointer, and whoever
    // handles it has to call Delete.
    throw new CFileException(cause, osError, fileName);
}
