#pragma once

#include <QString>
#include <QStringList>

// A folder that can't be read even by root, for tests that run as root: below
// parent, a chain of folders whose paths grow past the longest path the
// system opens, with a "deep.dwg" in each. Returns the drawings of the
// folders that can still be opened by their path; the first folder beyond is
// the one unreadable folder. Empty when the chain could not be built. POSIX.
QStringList makeTooDeepFolders(const QString &parent);

// Removes folder and everything below it a level at a time through
// descriptors, as paths beyond the limit can't be removed by name.
bool removeDeepTree(const QString &folder);
