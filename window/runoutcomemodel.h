#pragma once

#include "drawings/runoutcome.h"

#include <QAbstractTableModel>
#include <QDateTime>

// The run's outcome as a table: every drawing of the script in its order,
// its state and its modification time. A view sorts it through a proxy by
// SortRole, which gives each column's value in its own order (the states in
// the order of RunOutcome::State, times by the moment).
class RunOutcomeModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { EntryColumn, StateColumn, ModifiedColumn, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    explicit RunOutcomeModel(RunOutcome outcome, QObject *parent = nullptr);

    const RunOutcome &outcome() const { return m_outcome; }
    // Tells the drawings against another start; the rows stay, their
    // states change.
    void setRunStart(const QDateTime &start);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    RunOutcome m_outcome;
};
