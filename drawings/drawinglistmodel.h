#pragma once

#include "drawings/drawinglist.h"
#include "drawings/drawinglistobserver.h"

#include <QAbstractListModel>

// The drawing list as the view shows it. The commands run on list(); each
// reaches the view as one batched change (rows inserted, one row removed, or
// a reset), never row by row.
class DrawingListModel final : public QAbstractListModel, private DrawingListObserver
{
    Q_OBJECT

public:
    explicit DrawingListModel(QObject *parent = nullptr);

    DrawingList &list() { return m_list; }
    const DrawingList &list() const { return m_list; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void saveAllowedChanged(bool allowed);
    void sortingChanged(bool sorted);

private:
    void aboutToInsert(qsizetype first, qsizetype last) override;
    void inserted() override;
    void aboutToRemove(qsizetype row) override;
    void removed() override;
    void aboutToReplace() override;
    void replaced() override;
    void saveAllowedBecame(bool allowed) override { emit saveAllowedChanged(allowed); }
    void sortingBecame(bool sorted) override { emit sortingChanged(sorted); }

    DrawingList m_list;
};
