#include "drawings/drawinglist.h"

#include "drawings/pathjoin.h"

#include <algorithm>
#include <vector>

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

DrawingList::DrawingList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DrawingList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant DrawingList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_entries.at(index.row());
}

void DrawingList::addAll(const QString &folder, const QStringList &names)
{
    append(joinedTo(folder, names));
    setSaveAllowed(true);
}

void DrawingList::addSelected(const QString &folder, const QStringList &names,
                              const QList<bool> &selected)
{
    QStringList chosen;
    const qsizetype count = std::min(names.size(), selected.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (selected.at(i))
            chosen.append(names.at(i));
    }
    append(joinedTo(folder, chosen));
    setSaveAllowed(true);
}

void DrawingList::removeCurrent(int current)
{
    if (current >= 0 && current < m_entries.size()) {
        beginRemoveRows(QModelIndex(), current, current);
        m_entries.removeAt(current);
        endRemoveRows();
    }
    setSaveAllowed(true);
}

void DrawingList::clearAll()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
    setSaveAllowed(false);
}

void DrawingList::toggleSorting()
{
    m_sorted = !m_sorted;
    if (m_sorted) {
        beginResetModel();
        m_order.sort(m_entries);
        endResetModel();
    }
    emit sortingChanged(m_sorted);
}

void DrawingList::replaceWithScan(const QString &folder, const QStringList &names)
{
    beginResetModel();
    m_entries = joinedTo(folder, names);
    if (m_sorted)
        m_order.sort(m_entries);
    endResetModel();
    setSaveAllowed(!m_entries.isEmpty());
}

void DrawingList::append(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (!m_sorted) {
        const int first = int(m_entries.size());
        beginInsertRows(QModelIndex(), first, first + int(paths.size()) - 1);
        m_entries.append(paths);
        endInsertRows();
        return;
    }
    if (paths.size() == 1) {
        const auto at = std::upper_bound(m_entries.cbegin(), m_entries.cend(), paths.first(),
                                         [this](const QString &a, const QString &b) { return m_order.lessThan(a, b); });
        const int row = int(at - m_entries.cbegin());
        beginInsertRows(QModelIndex(), row, row);
        m_entries.insert(row, paths.first());
        endInsertRows();
        return;
    }
    // A batch is sorted on its own, then merged: each new entry finds its
    // place by binary search from the previous one's, so the whole costs
    // O(k log k + k log n + n) rather than one O(n) insertion per entry.
    QStringList batch = paths;
    m_order.sort(batch);
    const auto less = [this](const QString &a, const QString &b) { return m_order.lessThan(a, b); };
    QStringList merged;
    merged.reserve(m_entries.size() + batch.size());
    auto from = m_entries.cbegin();
    for (QString &path : batch) {
        const auto at = std::upper_bound(from, m_entries.cend(), path, less);
        for (; from != at; ++from)
            merged.append(*from);
        merged.append(std::move(path));
    }
    for (; from != m_entries.cend(); ++from)
        merged.append(*from);
    beginResetModel();
    m_entries = std::move(merged);
    endResetModel();
}

void DrawingList::setSaveAllowed(bool allowed)
{
    if (m_saveAllowed == allowed)
        return;
    m_saveAllowed = allowed;
    emit saveAllowedChanged(allowed);
}
