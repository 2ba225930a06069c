// The system calls behind CFile and CStdioFile, replaceable so that tests can make opening,
// writing and closing fail.
#pragma once

#include <sys/types.h>
#include <windows.h>

namespace mfc {

struct FileSystemCalls
{
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    int (*close)(int fd);
};

WIN32_API const FileSystemCalls& defaultFileSystemCalls();
// Null restores the defaults. The calls must outlive their use.
WIN32_API void setFileSystemCalls(const FileSystemCalls* calls);
WIN32_API const FileSystemCalls& fileSystemCalls();

} // namespace mfc
