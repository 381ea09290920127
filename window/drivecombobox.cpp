#include "window/drivecombobox.h"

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

void DriveComboBox::followFolder(const QString &folder)
{
    const QString cleaned = cleanedFolder(folder);
    if (m_shown < 0 || !isInsideFolder(cleaned, shownRoot())) {
        int index = volumeOf(cleaned);
        if (index < 0) {
            addVolume(QStorageInfo(cleaned).rootPath());
            index = count() - 1;
        }
        m_shown = index;
        setCurrentIndex(index);
    }
    setItemData(m_shown, cleaned, FolderRole);
}

QString DriveComboBox::shownRoot() const
{
    return itemData(m_shown, RootRole).toString();
}

void DriveComboBox::choose(int index)
{
    if (index == m_shown)
        return;
    m_shown = index;
    const QString root = shownRoot();
    emit volumeChosen(root, existingFolder(itemData(index, FolderRole).toString(), root));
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
