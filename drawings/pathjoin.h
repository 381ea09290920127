#pragma once

#include <QString>
#include <QStringView>

// The one place where a drawing path is formed: folder text, one native
// separator, name. Plain concatenation on purpose: nothing is normalised, so a
// root folder ("/" or "C:\") yields two separators, and the script shows the
// path exactly as the list does.
QString joinPath(const QString &folder, QStringView name);

// A folder's text as the browser shows it and the folder scan joins names to:
// "." and ".." resolved, no doubled separator and none at the end except at a
// root, native separators. Folders given by hand (the command line) get the
// same text the window would show for them.
QString folderText(const QString &path);
