#include "window/cadreleasesetting.h"

#include "drawings/dwgversion.h"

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

QString savedCadRelease()
{
    const QString name = settings().value(Key).toString();
    return DwgVersion::ofRelease(name) ? name : QString();
}

void saveCadRelease(const QString &name)
{
    QSettings kept = settings();
    if (!name.isEmpty())
        kept.setValue(Key, name);
    else
        kept.remove(Key);
}
