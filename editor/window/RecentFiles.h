// The drawings opened lately, newest first, kept in an INI file of the profile folder by the
// host's own store (the one of the dialog data): a lock that another process holds costs a
// bounded wait and a message, never a window that hangs.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace cadhost {

class RecentFiles
{
public:
    static constexpr int kMaxFiles = 8;

    // Keeps the list in iniPath (an INI file, made when first written).
    explicit RecentFiles(const QString& iniPath);

    struct List
    {
        QStringList files;
        // "PATH:LINE: why; it is left out" for each damaged line, "PATH: why" for a file that
        // cannot be read.
        std::vector<std::string> warnings;
    };
    List read() const;
    QStringList files() const { return read().files; }
    // Moves path to the front (absolute, each path once). Empty when stored, otherwise why
    // not: "PATH: why".
    std::string add(const QString& path);

private:
    std::string m_iniPath;
};

} // namespace cadhost
