#pragma once

#include <QStringView>

// Whether argument is "/?", which every Windows program takes as --help;
// elsewhere it is a path like any other.
inline bool isWindowsHelpSwitch(QStringView argument)
{
#ifdef Q_OS_WIN
    return argument == u"/?";
#else
    Q_UNUSED(argument);
    return false;
#endif
}
