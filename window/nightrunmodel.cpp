#include "window/nightrunmodel.h"

#include "window/windowtexts.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QDir>

NightRunModel::NightRunModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void NightRunModel::setPlan(const NightPlan *plan)
{
    beginResetModel();
    m_plan = plan;
    endResetModel();
}

void NightRunModel::refreshRow(qsizetype row)
{
    emit dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
}

void NightRunModel::refreshTimes()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, TimeColumn), index(rowCount() - 1, TimeColumn), {Qt::DisplayRole, SortRole});
}

int NightRunModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_plan ? 0 : int(m_plan->drawings.size());
}

int NightRunModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

qint64 NightRunModel::elapsed(const NightRecord &drawing) const
{
    if (drawing.started <= 0)
        return -1;
    const qint64 end = drawing.state == NightRecord::State::Running ? QDateTime::currentMSecsSinceEpoch()
                                                                     : drawing.ended;
    return end >= drawing.started ? end - drawing.started : -1;
}

QVariant NightRunModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NightRecord &drawing = m_plan->drawings.at(index.row());
    if (role == FailedRole)
        return drawing.failed();
    if (role == Qt::BackgroundRole && index.column() == StateColumn && drawing.failed())
        return QBrush(QColor(0xf8, 0xd0, 0xd0));
    if (role == Qt::ForegroundRole && index.column() == StateColumn && drawing.failed())
        return QBrush(Qt::black);
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case DrawingColumn: return QDir::toNativeSeparators(drawing.path);
    case StateColumn:
        if (role == SortRole)
            return int(drawing.state);
        return WindowTexts::nightState(drawing.state);
    case WorkerColumn:
        if (role == SortRole)
            return drawing.worker;
        return drawing.worker > 0 ? QVariant(drawing.worker) : QVariant(QString());
    case TimeColumn: {
        const qint64 time = elapsed(drawing);
        if (role == SortRole)
            return time;
        return time >= 0 ? WindowTexts::duration(time) : QString();
    }
    case ReasonColumn: return WindowTexts::nightReason(drawing, m_plan->settings);
    }
    return {};
}

QVariant NightRunModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DrawingColumn: return WindowTexts::entryColumn();
    case StateColumn: return WindowTexts::stateColumn();
    case WorkerColumn: return WindowTexts::workerColumn();
    case TimeColumn: return WindowTexts::timeColumn();
    case ReasonColumn: return WindowTexts::reasonColumn();
    }
    return {};
}

NightRunFilter::NightRunFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(NightRunModel::SortRole);
    setSortLocaleAware(true);
    // A row that fails while the filter is on comes in as it fails.
    setDynamicSortFilter(true);
}

void NightRunFilter::setFailedOnly(bool failedOnly)
{
    m_failedOnly = failedOnly;
    invalidateRowsFilter();
}

bool NightRunFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_failedOnly)
        return true;
    return sourceModel()->index(sourceRow, 0, sourceParent).data(NightRunModel::FailedRole).toBool();
}
