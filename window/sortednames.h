#pragma once

#include <QStringList>

// Names in the order the browser lists them: ascending, ignoring letter
// case, by the user's locale. Each name's collation key is computed once, so
// folders of 100,000 files sort quickly.
QStringList sortedNames(const QStringList &names);
