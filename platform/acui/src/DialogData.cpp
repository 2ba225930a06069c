// The dialog data store: strings per dialog name and key in an INI file through QSettings.
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <acui/DialogData.h>
#include <cstdlib>

namespace {

std::string& profileSlot()
{
    static auto& dir = *new std::string; // never destroyed: modules may still call at exit
    return dir;
}

// Group and key names travel percent-encoded, so that '/' and '\' stay part of the name.
QString encoded(std::string_view name)
{
    return QString::fromLatin1(
        QByteArray(name.data(), static_cast<qsizetype>(name.size())).toPercentEncoding());
}

QString settingsKey(std::string_view dialog, std::string_view key)
{
    return encoded(dialog) + "/" + encoded(key);
}

bool validUtf8(std::string_view text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

} // namespace

namespace acui {

void setProfileDir(std::string_view dir)
{
    profileSlot() = std::string(dir);
}

std::string profileDir()
{
    if (!profileSlot().empty())
        return profileSlot();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base = xdg && *xdg ? xdg : (QDir::homePath() + "/.config").toStdString();
    return base + "/cadhost";
}

std::string dialogDataFile()
{
    return profileDir() + "/dialogdata.ini";
}

std::optional<std::string> readDialogData(std::string_view dialog, std::string_view key)
{
    QSettings settings(QString::fromStdString(dialogDataFile()), QSettings::IniFormat);
    QVariant v = settings.value(settingsKey(dialog, key));
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().toStdString();
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ").toStdString();
    return v.toString().toStdString();
}

// Valid UTF-8 is kept as text; other bytes as a byte array, so that any value round-trips.
bool writeDialogData(std::string_view dialog, std::string_view key, std::string_view value)
{
    QDir().mkpath(QString::fromStdString(profileDir()));
    QSettings settings(QString::fromStdString(dialogDataFile()), QSettings::IniFormat);
    if (validUtf8(value))
        settings.setValue(settingsKey(dialog, key),
                          QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    else
        settings.setValue(settingsKey(dialog, key),
                          QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace acui
