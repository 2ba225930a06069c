// The drawings opened lately, newest first, kept in the host's settings folder.
#pragma once

#include <QString>
#include <QStringList>

namespace cadhost {

class RecentFiles
{
public:
    static constexpr int kMaxFiles = 8;

    // Keeps the list in iniPath (an INI file, made when first written).
    explicit RecentFiles(QString iniPath);

    QStringList files() const;
    // Moves path to the front (absolute, each path once).
    void add(const QString& path);
    void remove(const QString& path);

private:
    void store(const QStringList& files);
    QString m_iniPath;
};

} // namespace cadhost
