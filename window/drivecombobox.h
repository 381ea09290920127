#pragma once

#include "drawings/nameorder.h"
#include "window/focusedwheelcombobox.h"

#include <QString>
#include <QStringList>

#include <functional>

// The volumes to browse (drive letters on Windows, mount points elsewhere).
// The list is read when the box is made and again each time its popup
// opens, so a stick plugged in later shows up and one pulled out goes; the
// volume the browser shows stays listed while it is shown. Each volume
// remembers the folder last shown on it during this run, at first its root;
// choosing another volume asks for that folder with volumeChosen(), which the
// window makes a change of folder.
class DriveComboBox final : public FocusedWheelComboBox
{
    Q_OBJECT

public:
    // The root folders to offer right now, in the order to show them.
    using VolumeSource = std::function<QStringList()>;

    explicit DriveComboBox(VolumeSource volumes, QWidget *parent = nullptr);

    // The mounted volumes worth browsing (browsableVolumes) that are ready,
    // in order.
    static QStringList mountedVolumes(const NameOrder &order);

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
    // The source's volumes whose root is still a folder, cleaned.
    QStringList presentVolumes() const;
    void readVolumes();
    void widenPopup();
    void choose(int index);
    int volumeOf(const QString &folder) const;
    void addVolume(const QString &root, const QString &folder);

    VolumeSource m_volumes;
    int m_shown = -1;
};
