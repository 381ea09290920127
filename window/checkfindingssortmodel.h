#pragma once

#include "drawings/nameorder.h"

#include <QSortFilterProxyModel>

// The check's findings in the order the user picks by a column: the entry
// column in the one name order of the browser and the drawing list, the
// other columns by their text as the locale compares it.
class CheckFindingsSortModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CheckFindingsSortModel(NameOrder order, QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const NameOrder m_order;
};
