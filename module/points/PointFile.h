// The export file: one line per record, the five values joined by the delimiter, CR LF after each.
#pragma once

#include <afxwin.h>

class CPointEx;

// Makes line number, value code, x, y and height with the delimiter between each two; nothing
// quoted, escaped or trimmed, and no line end. The line's buffer is reused.
void FormatPointLine(const CPointEx& point, const CString& delimiter, CString& line);

// Creates (or empties) the file at path and writes one line per record of table, in table order,
// the bytes as held; an empty table gives an empty file. FALSE when the file cannot be opened,
// with the cause in error. A failing write or close throws the framework's CFileException.
BOOL WritePointFile(LPCTSTR path, const CObArray& table, const CString& delimiter,
                    CFileException& error);
