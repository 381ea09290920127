#pragma once

#include <QString>

#include <functional>

// folder (native separators) made to fit maxWidth as textWidth measures it:
// the leading folders after the volume give way to "..." one at a time
// ("/.../c/d", then "/.../d"), and at last the volume goes too (".../d").
// When even that is too wide, that last form is returned anyway.
QString shortenedFolder(const QString &folder, int maxWidth,
                        const std::function<int(const QString &)> &textWidth);
