#pragma once

#include "drawings/foldersearch.h"
#include "drawings/nameorder.h"

#include <QString>
#include <QTreeWidget>

// The folder list: the browser folder as a path from its volume's root (one
// item per level), then its sub-folders. Opening an item (double-click or
// Enter) changes folder; an ancestor item goes up. Each folder shown is read
// once, and what the read found goes out with the folder: first in
// folderShown(), then, for a change of folder, in folderChanged(). The start
// folder is shown without being a change. Sub-folders are listed in the
// order it is given.
class DirectoryListBox final : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DirectoryListBox(NameOrder order, QWidget *parent = nullptr);

    // The browser folder: native separators, a trailing one only at a root.
    QString folder() const;

    // Shows the folder at path on the volume at root, without counting as a
    // change of folder: the start folder.
    void showFolder(const QString &root, const QString &path);
    // A change of folder: like showFolder, then folderChanged().
    void changeFolder(const QString &root, const QString &path);

signals:
    // folder as folder() gives it; contents as read for it.
    void folderShown(const QString &folder, const OsResult<FolderContents> &contents);
    void folderChanged(const QString &folder, const OsResult<FolderContents> &contents);
    void widthChanged(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    OsResult<FolderContents> readAndShow(const QString &root, const QString &path);
    void openItem(QTreeWidgetItem *item);
    void openParent();
    void fillItems(const QStringList &subFolders);
    void scrollToCurrentFolder();

    const NameOrder m_order;
    // Both cleaned, with '/' separators; m_folder lies in m_root.
    QString m_root;
    QString m_folder;
};
