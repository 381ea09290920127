#include "window/drawinglistmodel.h"

#include "drawings/pathjoin.h"

namespace {

QStringList joinedTo(const QString &folder, const QStringList &names)
{
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths.append(joinPath(folder, name));
    return paths;
}

} // namespace

DrawingListModel::DrawingListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_list.setObserver(this);
}

int DrawingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.entries().size());
}

QVariant DrawingListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_list.entries().at(index.row());
}

void DrawingListModel::addAll(const QString &folder, const QStringList &names)
{
    addEntries(joinedTo(folder, names));
}

void DrawingListModel::addSelected(const QString &folder, const QStringList &selectedNames)
{
    addEntries(joinedTo(folder, selectedNames));
}

void DrawingListModel::addEntries(const QStringList &paths)
{
    m_list.add(paths);
    setSaveAllowed(true);
}

void DrawingListModel::removeCurrent(qsizetype current)
{
    m_list.removeRow(current);
    setSaveAllowed(true);
}

void DrawingListModel::removeRows(const QList<qsizetype> &rows)
{
    m_list.removeRows(rows);
    setSaveAllowed(true);
}

void DrawingListModel::clearAll()
{
    m_list.clear();
    setSaveAllowed(false);
}

void DrawingListModel::toggleSorting()
{
    m_list.toggleSorting();
}

void DrawingListModel::replaceWithScan(const QString &folder, const QStringList &names)
{
    m_list.replace(joinedTo(folder, names));
    setSaveAllowed(!m_list.entries().isEmpty());
}

void DrawingListModel::setSaveAllowed(bool allowed)
{
    if (m_saveAllowed == allowed)
        return;
    m_saveAllowed = allowed;
    emit saveAllowedChanged(allowed);
}

void DrawingListModel::aboutToInsert(qsizetype first, qsizetype last)
{
    beginInsertRows(QModelIndex(), int(first), int(last));
}

void DrawingListModel::inserted()
{
    endInsertRows();
}

void DrawingListModel::aboutToRemove(qsizetype row)
{
    beginRemoveRows(QModelIndex(), int(row), int(row));
}

void DrawingListModel::removed()
{
    endRemoveRows();
}

void DrawingListModel::aboutToReplace()
{
    beginResetModel();
}

void DrawingListModel::replaced()
{
    endResetModel();
}
