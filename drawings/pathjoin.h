#pragma once

#include <QString>

// The one place where a drawing path is formed: folder text, one native
// separator, name. Plain concatenation on purpose: nothing is normalised, so a
// root folder ("/" or "C:\") yields two separators, and the script shows the
// path exactly as the list does.
QString joinPath(const QString &folder, const QString &name);
