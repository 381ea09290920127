#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// The volumes to browse (drive letters on Windows, mount points elsewhere).
// Each remembers the folder last shown on it during this run, at first its
// root; choosing another volume asks for that folder with volumeChosen(),
// which the window makes a change of folder.
class DriveComboBox final : public QComboBox
{
    Q_OBJECT

public:
    // volumeRoots: the root folders offered, in the order given.
    explicit DriveComboBox(const QStringList &volumeRoots, QWidget *parent = nullptr);

    // The mounted volumes that are ready, sorted by root.
    static QStringList mountedVolumes();

    // The browser now shows folder: the shown volume remembers it. A folder
    // outside the shown volume (the start folder) selects the volume holding
    // it; one on no offered volume brings its own volume into the list.
    void followFolder(const QString &folder);
    // The root of the volume shown (cleaned, '/' separators).
    QString shownRoot() const;

signals:
    // The user chose another volume; folder is where to go on it.
    void volumeChosen(const QString &root, const QString &folder);

private:
    void choose(int index);
    int volumeOf(const QString &folder) const;
    void addVolume(const QString &root);

    int m_shown = -1;
};
