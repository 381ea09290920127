#pragma once

#include "drawings/nameorder.h"
#include "drawings/wildcard.h"

#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>

class QStringListModel;

// The names of the ordinary files of one folder that match a mask, in the
// order it is given. Hidden files, system files (devices, FIFOs, sockets)
// and folders are left out. A new folder comes with its files from the
// folder list's one pass over it; the file list itself reads the folder only
// when its mask changes.
class FileListBox final : public QListView
{
    Q_OBJECT

public:
    explicit FileListBox(NameOrder order, QWidget *parent = nullptr);

    const QString &folder() const { return m_folder; }
    // Shows folder with the names of its visible ordinary files
    // (FolderContents::files), in any order; the mask picks among them.
    void setFolder(const QString &folder, const QStringList &files);

    // Patterns separated by ';'. A mask equal to the present one reads nothing.
    void setMask(const QString &mask);

    QStringList names() const;
    // The selected names, in the list's order.
    QStringList selectedNames() const;

private:
    void showFiles(const QStringList &files);

    const NameOrder m_order;
    QStringListModel *m_model;
    QString m_folder;
    QString m_mask = QStringLiteral("*.*");
    QList<Wildcard> m_patterns = {Wildcard(m_mask)};
};
