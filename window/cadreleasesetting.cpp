#include "window/cadreleasesetting.h"

#include "drawings/dwgversion.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"check/cadRelease"_s;

// A settings file of a few lines; anything larger is not ours to read.
constexpr qint64 MaxSettingsBytes = 64 * 1024;

} // namespace

// The program names no organisation of its own; named here, the settings
// stay where they are whatever the program's file is called.
QSettings userSettings()
{
    return QSettings(QSettings::UserScope, u"Tarvolin"_s, u"tarvolin"_s);
}

// Whether the settings' place may be read and written: nothing there yet, or
// a regular file of a sane size, not through a link. Looked at before
// QSettings reads, which it does as soon as it is made. No file at all on
// Windows, where the settings are in the registry.
bool settingsPlaceIsSound()
{
#ifdef Q_OS_WIN
    return true;
#else
    const QFileInfo file(cadReleaseSettingPlace());
    if (file.isSymLink())
        return false;
    return !file.exists() || (file.isFile() && file.size() <= MaxSettingsBytes);
#endif
}

QString cadReleaseSettingPlace()
{
#ifdef Q_OS_WIN
    return userSettings().fileName();
#else
    // Where QSettings keeps a user's settings, made without a QSettings,
    // which would read the file at once.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Tarvolin/tarvolin.conf"_s;
#endif
}

QString savedCadRelease()
{
    if (!settingsPlaceIsSound())
        return QString();
    const QString name = userSettings().value(Key).toString();
    return DwgVersion::ofRelease(name) ? name : QString();
}

SettingFault saveCadRelease(const QString &name)
{
    if (!settingsPlaceIsSound())
        return SettingFault::NotAFile;
    QSettings kept = userSettings();
    if (!name.isEmpty())
        kept.setValue(Key, name);
    else
        kept.remove(Key);
    kept.sync();
    return kept.status() == QSettings::NoError ? SettingFault::None : SettingFault::NotWritten;
}
