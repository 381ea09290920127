#include "drawings/drawinglistmodel.h"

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
