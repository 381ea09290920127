#include "window/filelistbox.h"

#include "drawings/foldersearch.h"
#include "drawings/nameorder.h"

#include <QStringListModel>

FileListBox::FileListBox(QWidget *parent)
    : QListView(parent)
    , m_model(new QStringListModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
}

void FileListBox::setFolder(const QString &folder, QStringList files)
{
    m_folder = folder;
    showFiles(std::move(files));
}

void FileListBox::setMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    m_patterns.clear();
    for (const QString &part : m_mask.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            m_patterns.append(Wildcard(pattern));
    }
    showFiles(m_folder.isEmpty() ? QStringList() : readFolderContents(m_folder, m_patterns).files);
}

QStringList FileListBox::names() const
{
    return m_model->stringList();
}

QList<bool> FileListBox::selectedFlags() const
{
    QList<bool> flags(m_model->rowCount(), false);
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        flags[index.row()] = true;
    return flags;
}

void FileListBox::showFiles(QStringList files)
{
    NameOrder().sort(files);
    // One reset for the whole folder: row-by-row inserts would crawl on
    // folders of many thousand files.
    m_model->setStringList(files);
}
