#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

class FileListBox;
class QLabel;

// The folder list: the browser folder as a path from its volume's root (one
// item per level), then its sub-folders. Opening an item (double-click or
// Enter) changes folder; an ancestor item goes up. Each change of folder first
// points the linked file list at it, then sets the linked folder label, and
// only then emits changed(), so a handler of changed() sees all three agree.
// Each shown folder is read once, for the folder list, the file list and the
// folder scan together.
class DirectoryListBox final : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget *parent = nullptr);

    void setFileList(FileListBox *fileList);
    void setFolderLabel(QLabel *label);

    // The browser folder: native separators, a trailing one only at a root.
    QString folder() const;

    // Shows the folder at path on the volume at root without counting as a
    // change of folder: the start folder.
    void showFolder(const QString &root, const QString &path);
    // A change of folder: like showFolder, then changed().
    void changeFolder(const QString &root, const QString &path);
    // The entries matching "*.dwg" that the read of the new folder found, in
    // the file system's order; for handlers of changed(), empty at any other
    // time.
    const QStringList &drawings() const { return m_drawings; }

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // showFolder, returning the drawings its read found. (Not named show:
    // that would hide QWidget::show.)
    QStringList readAndShow(const QString &root, const QString &path);
    void openItem(QTreeWidgetItem *item);
    void fillItems(const QStringList &subFolders);
    void updateLabel();

    FileListBox *m_fileList = nullptr;
    QLabel *m_label = nullptr;
    // Both cleaned, with '/' separators; m_folder lies in m_root.
    QString m_root;
    QString m_folder;
    QStringList m_drawings;
};
