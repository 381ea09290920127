#include "window/runoutcomemodel.h"

#include "window/windowtexts.h"

#include <QDir>

#include <limits>

using namespace Qt::StringLiterals;

RunOutcomeModel::RunOutcomeModel(RunOutcome outcome, QObject *parent)
    : QAbstractTableModel(parent)
    , m_outcome(std::move(outcome))
{
}

void RunOutcomeModel::setRunStart(const QDateTime &start)
{
    m_outcome.setRunStart(start);
    if (rowCount() > 0)
        emit dataChanged(index(0, StateColumn), index(rowCount() - 1, StateColumn));
}

int RunOutcomeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_outcome.entries().size());
}

int RunOutcomeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunOutcomeModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != SortRole) || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const DrawingTrace &trace = m_outcome.traces().at(index.row());
    switch (index.column()) {
    case EntryColumn: return QDir::toNativeSeparators(m_outcome.entries().at(index.row()));
    case StateColumn: {
        const RunOutcome::State state = m_outcome.states().at(index.row());
        return role == SortRole ? QVariant(int(state)) : QVariant(WindowTexts::outcomeState(state, trace.lock));
    }
    case ModifiedColumn:
        if (!trace.isFile)
            return role == SortRole ? QVariant(std::numeric_limits<qint64>::min()) : QVariant(QString());
        return role == SortRole ? QVariant(trace.modified)
                                : QVariant(WindowTexts::moment(QDateTime::fromMSecsSinceEpoch(trace.modified)));
    }
    return {};
}

QVariant RunOutcomeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case EntryColumn: return WindowTexts::entryColumn();
    case StateColumn: return WindowTexts::stateColumn();
    case ModifiedColumn: return WindowTexts::modifiedColumn();
    }
    return {};
}
