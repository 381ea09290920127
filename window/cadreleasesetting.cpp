#include "window/cadreleasesetting.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"check/cadRelease"_s;

// The program names no organisation of its own; named here, the settings
// stay where they are whatever the program's file is called.
QSettings settings()
{
    return QSettings(QSettings::UserScope, u"Tarvolin"_s, u"tarvolin"_s);
}

} // namespace

std::optional<DwgVersion> savedCadRelease()
{
    return DwgVersion::ofRelease(settings().value(Key).toString());
}

void saveCadRelease(std::optional<DwgVersion> release)
{
    QSettings kept = settings();
    if (release)
        kept.setValue(Key, release->release());
    else
        kept.remove(Key);
}
