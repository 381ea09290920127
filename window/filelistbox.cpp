#include "window/filelistbox.h"

#include "drawings/foldersearch.h"

#include <QStringListModel>

#include <algorithm>

FileListBox::FileListBox(NameOrder order, QWidget *parent)
    : QListView(parent)
    , m_order(std::move(order))
    , m_model(new QStringListModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
}

void FileListBox::setFolder(const QString &folder, const QStringList &files)
{
    m_folder = folder;
    showFiles(files);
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
    showFiles(m_folder.isEmpty() ? QStringList() : readFolderContents(m_folder).value().files);
}

QStringList FileListBox::names() const
{
    return m_model->stringList();
}

QStringList FileListBox::selectedNames() const
{
    // The selection model lists rows in the order they were selected.
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList names;
    names.reserve(selected.size());
    for (const QModelIndex &index : std::as_const(selected))
        names.append(index.data().toString());
    return names;
}

void FileListBox::showFiles(const QStringList &allFiles)
{
    QStringList files;
    for (const QString &name : allFiles) {
        if (std::any_of(m_patterns.cbegin(), m_patterns.cend(),
                        [&name](const Wildcard &pattern) { return pattern.matches(name); }))
            files.append(name);
    }
    m_order.sort(files);
    // One reset for the whole folder: row-by-row inserts would crawl on
    // folders of many thousand files.
    m_model->setStringList(files);
}
