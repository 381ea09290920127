#pragma once

#include "drawings/nameorder.h"

#include <QListView>
#include <QString>
#include <QStringList>

class QStringListModel;

// The file list, a view of the browser (FolderBrowser): the files of the
// folder shown that the mask picks, sorted by the window's one order. It
// reads nothing; what it shows comes only through setFolder().
class FileListBox final : public QListView
{
    Q_OBJECT

public:
    explicit FileListBox(NameOrder order, QWidget *parent = nullptr);

    // The folder whose files are shown, as setFolder was given it.
    const QString &folder() const { return m_folder; }
    // Shows folder with files, names in any order.
    void setFolder(const QString &folder, QStringList files);

    QStringList names() const;
    // The selected names, in the list's order.
    QStringList selectedNames() const;

private:
    const NameOrder m_order;
    QStringListModel *m_model;
    QString m_folder;
};
