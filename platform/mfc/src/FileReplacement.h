// Writing a file that is created or emptied through a temporary file beside it, which takes the
// target's place only once it is complete: a write that fails part way leaves the old file whole.
#pragma once

#include <memory>
#include <string>

namespace mfc::detail {

class Replacement
{
public:
    struct Failure
    {
        int cause = 0;   // CFileException cause
        int osError = 0; // errno
    };

    // Prepares the replacement of path: follows symbolic links to the file that gets the new
    // contents, refuses what is not a regular file, what cannot be written and what another
    // program holds locked (lockTarget), removes temporary files that writers which are gone
    // left in the folder, and creates the temporary file. Null with the failure otherwise.
    static std::unique_ptr<Replacement> prepare(const std::string& path, bool lockTarget,
                                                Failure& failure);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // The temporary file, open for writing; commit and discard close it.
    int fd() const { return m_fd; }
    // Makes the complete temporary file the target: renamed over it, or, where that would lose
    // the target's other hard links or its owner, copied into it. Throws CFileException naming
    // the target; the temporary file is gone either way.
    void commit();
    // Closes and removes the temporary file; the target stays as it was.
    void discard();

private:
    Replacement() = default;
    bool createTemporary(Failure& failure);
    void copyIntoTarget();

    std::string m_target;    // the file that gets the contents, links followed
    std::string m_temporary; // beside it
    int m_fd = -1;           // the temporary file
    int m_targetFd = -1;     // the existing target, held open (and locked) while writing
    bool m_inPlace = false;  // the target is written into, not replaced
};

} // namespace mfc::detail
