#include "window/cadreleasesetting.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"check/cadRelease"_s;

} // namespace

// The program names no organisation of its own; named here, the settings
// stay where they are whatever the program's file is called.
QSettings userSettings()
{
    return QSettings(QSettings::UserScope, u"Tarvolin"_s, u"tarvolin"_s);
}

std::optional<DwgVersion> savedCadRelease()
{
    return DwgVersion::ofRelease(userSettings().value(Key).toString());
}

void saveCadRelease(std::optional<DwgVersion> release)
{
    QSettings kept = userSettings();
    if (release)
        kept.setValue(Key, release->release());
    else
        kept.remove(Key);
}
