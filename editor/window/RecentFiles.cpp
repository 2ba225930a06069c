// The recent-files list in an INI file beside the dialog data, one key per place in the list.
#include "RecentFiles.h"

#include <QFileInfo>
#include <QSettings>
#include <acui/DialogData.h>

namespace cadhost {

namespace {

constexpr std::string_view kGroup = "RecentFiles";

std::string keyOf(int place)
{
    return "File" + std::to_string(place + 1);
}

// The list as versions before the group of its own kept it, through QSettings; read only, which
// takes no lock file.
QStringList olderList(const std::string& iniPath)
{
    const QSettings settings(QString::fromStdString(iniPath), QSettings::IniFormat);
    return settings.value(QStringLiteral("window/recentFiles")).toStringList();
}

} // namespace

RecentFiles::RecentFiles(const QString& iniPath) : m_iniPath(iniPath.toStdString()) {}

RecentFiles::List RecentFiles::read() const
{
    const acui::DialogDataRead stored = acui::readIniFileGroup(m_iniPath, kGroup);
    // Until the list is first stored in its own group, an older version's list stands for it;
    // that one stays as it is.
    QStringList files = stored.values.empty() ? olderList(m_iniPath) : QStringList();
    for (int place = 0; place < kMaxFiles; ++place) {
        const auto found = stored.values.find(keyOf(place));
        if (found != stored.values.end())
            files.append(QString::fromStdString(found->second));
    }
    files.removeAll(QString());
    files.removeDuplicates();
    return {files.mid(0, kMaxFiles), stored.warnings};
}

std::string RecentFiles::add(const QString& path)
{
    QStringList list = files();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    list.removeAll(absolute);
    list.prepend(absolute);
    // Every place is written, the ones past the list empty, so that no older entry stays.
    acui::DialogValues values;
    for (int place = 0; place < kMaxFiles; ++place)
        values[keyOf(place)] = place < list.size() ? list[place].toStdString() : std::string();
    return acui::storeIniFileGroup(m_iniPath, kGroup, values);
}

} // namespace cadhost
