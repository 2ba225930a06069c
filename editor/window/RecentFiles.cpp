// The recent-files list in an INI file beside the dialog data.
#include "RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace cadhost {

namespace {
const QString kKey = QStringLiteral("window/recentFiles");
}

RecentFiles::RecentFiles(QString iniPath) : m_iniPath(std::move(iniPath)) {}

QStringList RecentFiles::files() const
{
    QSettings settings(m_iniPath, QSettings::IniFormat);
    QStringList files = settings.value(kKey).toStringList();
    files.removeAll(QString());
    return files.mid(0, kMaxFiles);
}

void RecentFiles::add(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    list.removeAll(absolute);
    list.prepend(absolute);
    store(list.mid(0, kMaxFiles));
}

void RecentFiles::remove(const QString& path)
{
    QStringList list = files();
    list.removeAll(QFileInfo(path).absoluteFilePath());
    store(list);
}

void RecentFiles::store(const QStringList& files)
{
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(kKey, files);
    settings.sync();
}

} // namespace cadhost
