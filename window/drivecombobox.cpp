#include "window/drivecombobox.h"

#include "window/browsablevolumes.h"
#include "window/folderpaths.h"
#include "window/windowtexts.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScrollBar>

namespace {

constexpr int RootRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;

// Long enough for any disk and a server that answers, short enough that
// the user barely notices a popup waiting for one that has gone.
constexpr std::chrono::milliseconds ProbeDeadline(400);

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
    // Single files bound into place (as containers do) are no folder: the
    // probe leaves them out.
    return browsableVolumes(mountTable(), order);
}

void DriveComboBox::setProbe(VolumeProber::Probe probe)
{
    m_prober = VolumeProber(std::move(probe));
}

void DriveComboBox::followFolder(const QString &folder)
{
    const QString cleaned = cleanedFolder(folder);
    if (m_shown < 0 || !isInsideFolder(cleaned, shownRoot())) {
        int index = volumeOf(cleaned);
        if (index < 0) {
            const QString root = volumeRootOf(cleaned);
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

QStringList DriveComboBox::offeredVolumes() const
{
    QStringList roots;
    for (const QString &root : m_volumes()) {
        const QString cleaned = cleanedFolder(root);
        if (!roots.contains(cleaned))
            roots.append(cleaned);
    }
    return roots;
}

VolumeProber::Answer DriveComboBox::askAbout(const QString &root)
{
    if (!offeredVolumes().contains(root))
        return VolumeProber::Answer::Absent;
    return m_prober.ask({root}, ProbeDeadline).constFirst();
}

void DriveComboBox::readVolumes()
{
    const QString shown = m_shown < 0 ? QString() : shownRoot();
    QHash<QString, QString> remembered;
    for (int i = 0; i < count(); ++i)
        remembered.insert(itemData(i, RootRole).toString(), itemData(i, FolderRole).toString());

    const QStringList offered = offeredVolumes();
    const QList<VolumeProber::Answer> answers = m_prober.ask(offered, ProbeDeadline);
    QStringList roots;
    QList<bool> silent;
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (answers.at(i) != VolumeProber::Answer::Absent) {
            roots.append(offered.at(i));
            silent.append(answers.at(i) == VolumeProber::Answer::Silent);
        }
    }
    // The browser may still stand on a volume that went: the box must go on
    // saying where it stands.
    if (!shown.isEmpty() && !roots.contains(shown)) {
        roots.append(shown);
        silent.append(false);
    }
    clear();
    for (qsizetype i = 0; i < roots.size(); ++i)
        addVolume(roots.at(i), remembered.value(roots.at(i), roots.at(i)), silent.at(i));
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
    const VolumeProber::Answer answer = askAbout(root);
    if (answer == VolumeProber::Answer::Absent) {
        readVolumes();
        emit volumeVanished(root);
        return;
    }
    m_shown = index;
    const QString folder = itemData(index, FolderRole).toString();
    // Looking for the nearest folder still there would wait on the server
    // that keeps silent: the change of folder finds out what became of it.
    emit volumeChosen(root, answer == VolumeProber::Answer::Present ? existingFolder(folder, root) : folder);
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

void DriveComboBox::addVolume(const QString &root, const QString &folder, bool silent)
{
    const QString shown = QDir::toNativeSeparators(root);
    addItem(silent ? WindowTexts::volumeNotAnswering(shown) : shown);
    setItemData(count() - 1, root, RootRole);
    setItemData(count() - 1, folder, FolderRole);
}
