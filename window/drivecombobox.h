#pragma once

#include "drawings/nameorder.h"
#include "window/focusedwheelcombobox.h"
#include "window/volumeprober.h"

#include <QString>
#include <QStringList>

#include <functional>

// The volumes to browse (drive letters on Windows, mount points elsewhere).
// The list is read when the box is made and again each time its popup
// opens, so a stick plugged in later shows up and one pulled out goes; the
// volume the browser shows stays listed while it is shown. Whether each
// volume's root is there is asked off the window's thread and waited for
// only briefly (VolumeProber): a volume that has not answered by then (a
// server that has gone) is offered all the same, marked as not answering,
// and choosing it is an ordinary change of folder. Each volume
// remembers the folder last shown on it during this run, at first its root;
// choosing another volume asks for that folder with volumeChosen(), which the
// window makes a change of folder.
class DriveComboBox final : public FocusedWheelComboBox
{
    Q_OBJECT

public:
    // The root folders to offer right now, in the order to show them. Called
    // on the window's thread each time the list is read: it must answer at
    // once, without looking at any of the volumes.
    using VolumeSource = std::function<QStringList()>;

    explicit DriveComboBox(VolumeSource volumes, QWidget *parent = nullptr);

    // The mounted volumes worth browsing (browsableVolumes of mountTable),
    // in order.
    static QStringList mountedVolumes(const NameOrder &order);

    // How a volume's root is looked at; by default whether it is a folder.
    // The window's tests put a server that never answers in its place.
    void setProbe(VolumeProber::Probe probe);

    // The browser now shows folder: the shown volume remembers it. A folder
    // outside the shown volume (the start folder) selects the volume holding
    // it; one on no offered volume brings its own volume into the list.
    void followFolder(const QString &folder);
    // The root of the volume shown (cleaned, '/' separators).
    QString shownRoot() const;

    // Reads the volumes again and opens the list wide enough for the
    // longest of them.
    void showPopup() override;

signals:
    // The user chose another volume; folder is where to go on it.
    void volumeChosen(const QString &root, const QString &folder);
    // The user chose a volume that has gone since the list was read. The box
    // shows the volume it showed before, without the one that went.
    void volumeVanished(const QString &root);

private:
    // The source's volumes, cleaned, each once.
    QStringList offeredVolumes() const;
    // Whether root is still offered and answers, waiting only briefly.
    VolumeProber::Answer askAbout(const QString &root);
    void readVolumes();
    void widenPopup();
    void choose(int index);
    int volumeOf(const QString &folder) const;
    void addVolume(const QString &root, const QString &folder, bool silent = false);

    VolumeSource m_volumes;
    VolumeProber m_prober;
    int m_shown = -1;
};
