#pragma once

#include "drawings/foldersearch.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <utility>

// The system's half of the folder search: foldersearch_posix.cpp or
// foldersearch_win.cpp, chosen in CMake, holding only the calls that read a
// folder, and isMissingFolderError, which knows the system's codes. What is
// done with the entries is the same on every system and stands once, in
// foldersearch.cpp. Each read gives 0, or the operating system's code of why
// the folder could not be read, or of the read that broke off after the
// entries handed over so far; the caller then drops those entries, since
// every read of a folder gives all of it or nothing.

enum class EntryKind { Folder, File, Other };

// One entry of a folder as its read hands it over, valid only during the
// visit.
class FolderEntry
{
public:
    // The name, without folder; its characters live only as long as the
    // visit, so a name to keep is copied.
    QStringView name() const { return m_name; }
    // A name starting with '.' on Unix, the hidden or system attribute on
    // Windows.
    bool isHidden() const { return m_hidden; }
    // What the entry is, a link counted as what it points to and a dangling
    // one as Other. It may cost a stat, so it is asked only where needed.
    virtual EntryKind kind() const = 0;

protected:
    FolderEntry(QStringView name, bool hidden)
        : m_name(name)
        , m_hidden(hidden)
    {}
    ~FolderEntry() = default;

private:
    QStringView m_name;
    bool m_hidden;
};

// visit(entry) for every entry of folder but "." and "..", hidden ones too,
// in the order the file system returns them.
int forEachEntry(const QString &folder, const std::function<void(const FolderEntry &entry)> &visit);

// A folder that a walk of a tree has still to read.
struct TreeFolder
{
    // What the paths of the drawings in it are joined to.
    QString path;
    // The path as the system spells it where text can't: on POSIX the
    // names' own bytes, so that a folder whose name doesn't decode is still
    // walked into. Empty where path says it exactly: always on Windows, and
    // for the folder the walk starts from.
    QByteArray systemPath;
};

// The system's identity of a folder: device and inode.
using FolderIdentity = std::pair<quint64, quint64>;

// What the read of one folder of a walk hands to the walk.
struct TreeFolderVisitor
{
    // Asked once the folder is open, before its entries, where the system
    // can reach one folder by two ways that are no links (on POSIX, a folder
    // mounted again below itself): whether to read it. Windows never asks:
    // there only a reparse point leads back, and none is followed.
    std::function<bool(const FolderIdentity &identity)> isFirstVisit;
    // Every entry but "." and "..", in the file system's order; subFolder,
    // for an entry that is a folder itself rather than a link or a junction
    // to one, is that folder, to be walked too.
    std::function<void(QStringView name, std::optional<TreeFolder> subFolder)> entry;
};

// Reads one folder of a walk. top: the folder the walk starts from, which
// may be reached through a link; below it no link is followed, not even one
// swapped in while the walk goes on.
int readTreeFolder(const TreeFolder &folder, bool top, const TreeFolderVisitor &visitor);
