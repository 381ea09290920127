#pragma once

#include "drawings/nameorder.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

// The folder list, a view of the browser (FolderBrowser): the folder shown
// as a path from its volume's root (one item per level), then its
// sub-folders, in the order it is given. It reads nothing and changes
// nothing itself: opening an item (double-click or Enter) asks for that
// folder with chdirRequested(), an ancestor item too; Backspace and Alt+Up
// ask for the folder above, F5 for the folder shown once more. What it shows
// comes only through showFolder().
class DirectoryListBox final : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DirectoryListBox(NameOrder order, QWidget *parent = nullptr);

    // The folder shown: native separators, a trailing one only at a root.
    QString folder() const;

    // Shows folder on the volume at root (both cleaned, with '/'
    // separators; folder lies in root) with its sub-folders.
    void showFolder(const QString &root, const QString &folder, const QStringList &subFolders);

signals:
    // path cleaned, with '/' separators.
    void chdirRequested(const QString &path);
    void parentRequested();
    void rereadRequested();
    void widthChanged(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openItem(QTreeWidgetItem *item);
    void scrollToCurrentFolder();

    const NameOrder m_order;
    // As last given to showFolder.
    QString m_root;
    QString m_folder;
};
