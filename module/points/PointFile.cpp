// The export file: one line per record, the five values joined by the delimiter, CR LF after each.
#include "PointFile.h"

#include "PointEx.h"

void FormatPointLine(const CPointEx& point, const CString& delimiter, CString& line)
{
    line = point.m_number;
    for (const CString* value : {&point.m_valueCode, &point.m_x, &point.m_y, &point.m_height}) {
        line += delimiter;
        line += *value;
    }
}

BOOL WritePointFile(LPCTSTR path, const CObArray& table, const CString& delimiter,
                    CFileException& error)
{
    CStdioFile file;
    // Text mode: every line feed written becomes CR LF.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error))
        return FALSE;
    CString line; // one buffer for every line
    for (INT_PTR i = 0; i < table.GetSize(); ++i) {
        FormatPointLine(*static_cast<const CPointEx*>(table.GetAt(i)), delimiter, line);
        file.Write(static_cast<LPCTSTR>(line), line.GetLength());
        file.Write("\n", 1);
    }
    file.Close();
    return TRUE;
}
