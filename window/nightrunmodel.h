#pragma once

#include "night/nightplan.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

// A night's drawings as a table, one row per drawing in the list's order:
// the drawing, its state, the process number it ran as, its time and why it
// failed. The model shows the plan it is given, which its runner keeps
// changing: the dialog calls refreshRow() at each state change. A view sorts
// it through NightRunFilter by SortRole (states in the order of
// NightRecord::State, times by their length). Failed rows are told by a word
// in the state column, a colour behind it only repeats that.
class NightRunModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DrawingColumn, StateColumn, WorkerColumn, TimeColumn, ReasonColumn, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;
    // Whether the row's drawing counts against the night (bool).
    static constexpr int FailedRole = Qt::UserRole + 1;

    explicit NightRunModel(QObject *parent = nullptr);

    // Shows plan, which must outlive the model or be replaced before it goes.
    void setPlan(const NightPlan *plan);
    void refreshRow(qsizetype row);
    // A running drawing's time grows: its time cells are shown again.
    void refreshTimes();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    qint64 elapsed(const NightRecord &drawing) const;

    const NightPlan *m_plan = nullptr;
};

// Sorts a NightRunModel by its SortRole and, when asked, keeps only the
// failed rows.
class NightRunFilter final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit NightRunFilter(QObject *parent = nullptr);
    void setFailedOnly(bool failedOnly);
    bool failedOnly() const { return m_failedOnly; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_failedOnly = false;
};
