#include "drawings/foldersearch.h"

#include "drawings/foldersearch_p.h"
#include "drawings/pathjoin.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

// What every system's search does with the entries of a folder; reading
// them is the system's own (foldersearch_p.h).

namespace {

const Wildcard &scanMask()
{
    static const Wildcard mask(QStringLiteral("*.dwg"));
    return mask;
}

// What a read found, if the folder was read whole: part of a folder would
// pass for all of it, in a search as in the browser.
template <typename Found>
OsResult<Found> wholeOrNothing(Found found, int error, const QString &folder)
{
    if (error != 0)
        found = Found();
    return {std::move(found), error, folder};
}

} // namespace

OsResult<QStringList> searchFolder(const QString &folder, const Wildcard &pattern)
{
    QStringList names;
    // The match needs nothing but the name, so no entry is stat'ed.
    const int error = forEachEntry(folder, [&](const FolderEntry &entry) {
        if (pattern.matches(entry.name()))
            names.append(entry.name().toString());
    });
    return wholeOrNothing(std::move(names), error, folder);
}

OsResult<QStringList> searchDrawings(const QString &folder)
{
    QStringList paths;
    // Joined straight from the decoded name: one string per drawing, not a
    // name and then a path.
    const int error = forEachEntry(folder, [&](const FolderEntry &entry) {
        if (scanMask().matches(entry.name()))
            paths.append(joinPath(folder, entry.name()));
    });
    return wholeOrNothing(std::move(paths), error, folder);
}

OsResult<FolderContents> readFolderContents(const QString &folder)
{
    FolderContents contents;
    const int error = forEachEntry(folder, [&](const FolderEntry &entry) {
        // One string for an entry that is kept, shared by the lists holding it.
        QString kept;
        const auto keep = [&] {
            if (kept.isNull())
                kept = entry.name().toString();
            return kept;
        };
        if (scanMask().matches(entry.name()))
            contents.drawings.append(keep());
        if (entry.isHidden())
            return;
        const EntryKind kind = entry.kind();
        if (kind == EntryKind::Folder)
            contents.subFolders.append(keep());
        else if (kind == EntryKind::File)
            contents.files.append(keep());
    });
    return wholeOrNothing(std::move(contents), error, folder);
}

OsResult<DrawingTree> searchDrawingTree(const QString &folder, const TreeWalkProgress &progress)
{
    DrawingTree tree;
    int topError = 0;
    std::vector<TreeFolder> pending{{folder, QByteArray()}};
    // A folder mounted again below itself would otherwise be walked forever,
    // and one mounted twice would give its drawings twice.
    std::set<FolderIdentity> walked;
    TreeFolder current;
    const TreeFolderVisitor visitor{
        [&walked](const FolderIdentity &identity) { return walked.insert(identity).second; },
        [&](QStringView name, std::optional<TreeFolder> subFolder) {
            if (scanMask().matches(name))
                tree.drawings.append(joinPath(current.path, name));
            if (subFolder)
                pending.push_back(std::move(*subFolder));
        }};
    for (bool top = true; !pending.empty(); top = false) {
        if (progress && !progress(pending.back().path, tree.drawings.size())) {
            tree.cancelled = true;
            break;
        }
        current = std::move(pending.back());
        pending.pop_back();
        const size_t firstSubFolder = pending.size();
        if (const int error = readTreeFolder(current, top, visitor)) {
            if (top)
                topError = error;
            tree.unreadableFolders.append(OsResult<>(error, current.path));
        }
        // The first sub-folder on top: each is walked whole, in the folder's order.
        std::reverse(pending.begin() + qsizetype(firstSubFolder), pending.end());
    }
    return {std::move(tree), topError, folder};
}
