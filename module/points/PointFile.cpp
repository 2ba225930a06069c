// The export file: one line per record, the five values joined by the delimiter, CR LF after each.
#include "PointFile.h"

#include "PointEx.h"

namespace {

// Lines are gathered and handed to the file this many bytes at a time: the same bytes as one
// write per line and its "\n", without a call and a copy per value.
const std::size_t kChunkSize = 64 * 1024;

void AppendValue(std::string& chunk, const CString& value)
{
    chunk.append(value.GetString(), static_cast<std::size_t>(value.GetLength()));
}

} // namespace

void AppendPointLine(const CPointEx& point, const CString& delimiter, std::string& chunk)
{
    AppendValue(chunk, point.m_number);
    for (const CString* value : {&point.m_valueCode, &point.m_x, &point.m_y, &point.m_height}) {
        AppendValue(chunk, delimiter);
        AppendValue(chunk, *value);
    }
    chunk += '\n';
}

BOOL WritePointFile(LPCTSTR path, const CObArray& table, const CString& delimiter,
                    CFileException& error)
{
    CStdioFile file;
    // Text mode: every line feed written becomes CR LF.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error))
        return FALSE;
    std::string chunk;
    chunk.reserve(kChunkSize + 256);
    for (INT_PTR i = 0; i < table.GetSize(); ++i) {
        AppendPointLine(*static_cast<const CPointEx*>(table.GetAt(i)), delimiter, chunk);
        if (chunk.size() >= kChunkSize || i + 1 == table.GetSize()) {
            file.Write(chunk.data(), static_cast<UINT>(chunk.size()));
            chunk.clear();
        }
    }
    file.Close();
    return TRUE;
}
