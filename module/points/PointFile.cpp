// The export file: one line per record, the five values joined by the delimiter, CR LF after each.
#include "PointFile.h"

#include "PointEx.h"

CString FormatPointLine(const CPointEx& point, const CString& delimiter)
{
    return point.m_number + delimiter + point.m_valueCode + delimiter + point.m_x + delimiter +
           point.m_y + delimiter + point.m_height;
}

BOOL WritePointFile(LPCTSTR path, const CObArray& table, const CString& delimiter,
                    CFileException& error)
{
    CStdioFile file;
    // Text mode: every line feed written becomes CR LF.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error))
        return FALSE;
    for (INT_PTR i = 0; i < table.GetSize(); ++i) {
        const CString line =
            FormatPointLine(*static_cast<const CPointEx*>(table.GetAt(i)), delimiter);
        file.Write(static_cast<LPCTSTR>(line), line.GetLength());
        file.Write("\n", 1);
    }
    file.Close();
    return TRUE;
}
