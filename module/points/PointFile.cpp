// The export file: one line per record, the five values joined by the delimiter, CR LF after each.
#include "PointFile.h"

#include "PointEx.h"

#include <cstring>
#include <iterator>

namespace {

// Lines are gathered and handed to the file this many bytes at a time: the same bytes as one
// write per line and its "\n", without a call and a copy per value.
const std::size_t kChunkSize = 64 * 1024;

// Copies value to out and answers the end of the copy.
char* CopyValue(char* out, const CString& value)
{
    const auto length = static_cast<std::size_t>(value.GetLength());
    if (length != 0)
        std::memcpy(out, value.GetString(), length);
    return out + length;
}

} // namespace

// The line's length is known before its bytes: the chunk grows once a line, and each value is
// one copy rather than an append that checks the room again.
void AppendPointLine(const CPointEx& point, const CString& delimiter, std::string& chunk)
{
    const CString* const values[] = {&point.m_number, &point.m_valueCode, &point.m_x, &point.m_y,
                                     &point.m_height};
    const auto delimiterLength = static_cast<std::size_t>(delimiter.GetLength());
    std::size_t length = (std::size(values) - 1) * delimiterLength + 1;
    for (const CString* value : values)
        length += static_cast<std::size_t>(value->GetLength());
    const std::size_t start = chunk.size();
    chunk.resize(start + length);
    char* out = CopyValue(chunk.data() + start, *values[0]);
    for (std::size_t i = 1; i < std::size(values); ++i)
        out = CopyValue(CopyValue(out, delimiter), *values[i]);
    *out = '\n';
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
