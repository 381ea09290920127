#include "window/drivecombobox.h"

#include "window/browsablevolumes.h"
#include "window/folderpaths.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScrollBar>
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

DriveComboBox::DriveComboBox(VolumeSource volumes, QWidget *parent)
    : FocusedWheelComboBox(parent)
    , m_volumes(std::move(volumes))
{
    readVolumes();
    connect(this, &QComboBox::activated, this, &DriveComboBox::choose);
}

QStringList DriveComboBox::mountedVolumes(const NameOrder &order)
{
    QList<MountedVolume> mounts;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Single files bound into place (as containers do) are no volume to browse.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            mounts.append({cleanedFolder(volume.rootPath()), volume.device()});
    }
    return browsableVolumes(mounts, order);
}

void DriveComboBox::followFolder(const QString &folder)
{
    const QString cleaned = cleanedFolder(folder);
    if (m_shown < 0 || !isInsideFolder(cleaned, shownRoot())) {
        int index = volumeOf(cleaned);
        if (index < 0) {
            const QString root = cleanedFolder(QStorageInfo(cleaned).rootPath());
            addVolume(root, root);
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

void DriveComboBox::showPopup()
{
    readVolumes();
    widenPopup();
    FocusedWheelComboBox::showPopup();
}

QStringList DriveComboBox::presentVolumes() const
{
    QStringList roots;
    for (const QString &root : m_volumes()) {
        const QString cleaned = cleanedFolder(root);
        if (!roots.contains(cleaned) && QFileInfo(cleaned).isDir())
            roots.append(cleaned);
    }
    return roots;
}

void DriveComboBox::readVolumes()
{
    const QString shown = m_shown < 0 ? QString() : shownRoot();
    QHash<QString, QString> remembered;
    for (int i = 0; i < count(); ++i)
        remembered.insert(itemData(i, RootRole).toString(), itemData(i, FolderRole).toString());

    QStringList roots = presentVolumes();
    // The browser may still stand on a volume that went: the box must go on
    // saying where it stands.
    if (!shown.isEmpty() && !roots.contains(shown))
        roots.append(shown);
    clear();
    for (const QString &root : std::as_const(roots))
        addVolume(root, remembered.value(root, root));
    m_shown = int(roots.indexOf(shown));
    setCurrentIndex(m_shown);
}

void DriveComboBox::widenPopup()
{
    // The popup is as wide as the box unless told otherwise, and a long
    // mount point would be cut off in a 180 pixel box.
    QAbstractItemView *list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
}

void DriveComboBox::choose(int index)
{
    if (index == m_shown)
        return;
    const QString root = itemData(index, RootRole).toString();
    if (!presentVolumes().contains(root)) {
        readVolumes();
        emit volumeVanished(root);
        return;
    }
    m_shown = index;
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

void DriveComboBox::addVolume(const QString &root, const QString &folder)
{
    addItem(QDir::toNativeSeparators(root));
    setItemData(count() - 1, root, RootRole);
    setItemData(count() - 1, folder, FolderRole);
}
