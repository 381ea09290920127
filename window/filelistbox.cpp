#include "window/filelistbox.h"

#include "drawings/wildcard.h"
#include "drawings/nameorder.h"

#include <QDirIterator>
#include <QStringListModel>

#include <algorithm>

FileListBox::FileListBox(QWidget *parent)
    : QListView(parent)
    , m_model(new QStringListModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
}

void FileListBox::setFolder(const QString &folder)
{
    m_folder = folder;
    readFolder();
}

void FileListBox::setMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    readFolder();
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

void FileListBox::readFolder()
{
    QList<Wildcard> patterns;
    for (const QString &part : m_mask.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns.append(Wildcard(pattern));
    }
    QStringList names;
    if (!m_folder.isEmpty() && !patterns.isEmpty()) {
        // Without QDir::Hidden and QDir::System the iterator already skips
        // hidden entries and anything that isn't an ordinary file.
        QDirIterator entries(m_folder, QDir::Files);
        while (entries.hasNext()) {
            entries.next();
            const QString name = entries.fileName();
            const auto matches = [&name](const Wildcard &pattern) { return pattern.matches(name); };
            if (std::any_of(patterns.cbegin(), patterns.cend(), matches))
                names.append(name);
        }
    }
    // One reset for the whole folder: row-by-row inserts would crawl on
    // folders of many thousand files.
    m_model->setStringList(NameOrder().sorted(names));
}
