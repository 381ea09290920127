#include "window/filelistbox.h"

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

void FileListBox::setFolder(const QString &folder, QStringList files)
{
    m_folder = folder;
    m_order.sort(files);
    // One reset for the whole folder: row-by-row inserts would crawl on
    // folders of many thousand files.
    m_model->setStringList(files);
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
