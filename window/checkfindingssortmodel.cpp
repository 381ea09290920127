#include "window/checkfindingssortmodel.h"

#include "window/checkfindingsmodel.h"

CheckFindingsSortModel::CheckFindingsSortModel(NameOrder order, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_order(std::move(order))
{
    setSortLocaleAware(true);
}

bool CheckFindingsSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.column() != CheckFindingsModel::EntryColumn)
        return QSortFilterProxyModel::lessThan(left, right);
    return m_order.lessThan(left.data().toString(), right.data().toString());
}
