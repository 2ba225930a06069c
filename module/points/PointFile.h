// The export file: one line per record, the five values joined by the delimiter, CR LF after each.
#pragma once

#include <afxwin.h>
#include <string>

class CPointEx;

// Appends number, value code, x, y and height with the delimiter between each two, and a line
// feed; nothing quoted, escaped or trimmed.
void AppendPointLine(const CPointEx& point, const CString& delimiter, std::string& chunk);

// Creates (or empties) the file at path and writes one line per record of table, in table order,
// the bytes as held; an empty table gives an empty file. FALSE when the file cannot be opened,
// with the cause in error. A failing write or close throws the framework's CFileException.
BOOL WritePointFile(LPCTSTR path, const CObArray& table, const CString& delimiter,
                    CFileException& error);
