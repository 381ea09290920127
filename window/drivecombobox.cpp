#include "window/drivecombobox.h"

#include "window/directorylistbox.h"
#include "window/folderpaths.h"
#include "drawings/nameorder.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

constexpr int RootRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;

// A remembered folder may have gone since; the nearest folder above it that
// still exists takes its place, at worst the volume's root.
QString existingFolder(QString folder, const QString &root)
{
    while (folder != root && folder.size() > root.size() && !QFileInfo(folder).isDir())
        folder = QFileInfo(folder).path();
    return folder.size() > root.size() ? folder : root;
}

} // namespace

DriveComboBox::DriveComboBox(const QStringList &volumeRoots, QWidget *parent)
    : QComboBox(parent)
{
    for (const QString &root : volumeRoots)
        addVolume(root);
    connect(this, &QComboBox::activated, this, &DriveComboBox::choose);
}

QStringList DriveComboBox::mountedVolumes()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Single files bound into place (as containers do) are no volume to browse.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir()
            && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    return NameOrder().sorted(roots);
}

void DriveComboBox::setDirList(DirectoryListBox *dirList, const QString &startFolder)
{
    m_dirList = dirList;
    const QString folder = cleanedFolder(startFolder);
    int index = volumeOf(folder);
    if (index < 0) {
        addVolume(QStorageInfo(folder).rootPath());
        index = count() - 1;
    }
    setItemData(index, folder, FolderRole);
    setCurrentIndex(index);
    m_shown = index;
    m_dirList->showFolder(itemData(index, RootRole).toString(), folder);
}

void DriveComboBox::choose(int index)
{
    if (index == m_shown || !m_dirList)
        return;
    setItemData(m_shown, cleanedFolder(m_dirList->folder()), FolderRole);
    m_shown = index;
    const QString root = itemData(index, RootRole).toString();
    m_dirList->changeFolder(root, existingFolder(itemData(index, FolderRole).toString(), root));
}

int DriveComboBox::volumeOf(const QString &folder) const
{
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i, RootRole).toString();
        if (isInsideFolder(folder, root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void DriveComboBox::addVolume(const QString &root)
{
    const QString path = cleanedFolder(root);
    addItem(QDir::toNativeSeparators(path));
    setItemData(count() - 1, path, RootRole);
    setItemData(count() - 1, path, FolderRole);
}
