#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class DirectoryListBox;

// The volumes to browse (drive letters on Windows, mount points elsewhere).
// Each remembers the folder last shown on it during this run, at first its
// root; choosing another volume moves the linked folder list to that folder,
// which is a change of folder.
class DriveComboBox final : public QComboBox
{
    Q_OBJECT

public:
    // volumeRoots: the root folders offered, in the order given.
    explicit DriveComboBox(const QStringList &volumeRoots, QWidget *parent = nullptr);

    // The mounted volumes that are ready, sorted by root.
    static QStringList mountedVolumes();

    // Links the folder list and shows startFolder in it on the volume holding
    // it, which then remembers that folder. A start folder on no offered
    // volume brings its own volume into the list.
    void setDirList(DirectoryListBox *dirList, const QString &startFolder);

private:
    void choose(int index);
    int volumeOf(const QString &folder) const;
    void addVolume(const QString &root);

    DirectoryListBox *m_dirList = nullptr;
    int m_shown = -1;
};
