#include "drawings/drawinglist.h"

#include "drawings/drawinglistobserver.h"

#include <algorithm>
#include <vector>

DrawingList::DrawingList(const DrawingList &other)
    : m_entries(other.m_entries)
    , m_sorted(other.m_sorted)
{
}

DrawingList &DrawingList::operator=(const DrawingList &other)
{
    setEntries(other.m_entries);
    if (m_sorted != other.m_sorted) {
        m_sorted = other.m_sorted;
        if (m_observer)
            m_observer->sortingBecame(m_sorted);
    }
    return *this;
}

void DrawingList::add(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const auto less = [this](const QString &a, const QString &b) { return m_order.lessThan(a, b); };
    if (!m_sorted || paths.size() == 1) {
        const qsizetype row = m_sorted
            ? std::upper_bound(m_entries.cbegin(), m_entries.cend(), paths.first(), less) - m_entries.cbegin()
            : m_entries.size();
        if (m_observer)
            m_observer->aboutToInsert(row, row + paths.size() - 1);
        if (m_sorted)
            m_entries.insert(row, paths.first());
        else if (m_entries.isEmpty())
            // Shared, not copied entry by entry: a folder of many thousand
            // drawings into an empty list costs nothing per drawing.
            m_entries = paths;
        else
            m_entries.append(paths);
        if (m_observer)
            m_observer->inserted();
        return;
    }
    // A batch is sorted on its own, then merged: each new entry finds its
    // place by binary search from the previous one's, so the whole costs
    // O(k log k + k log n + n) rather than one O(n) insertion per entry.
    QStringList batch = m_order.sorted(paths);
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
    setEntries(std::move(merged));
}

void DrawingList::replace(QStringList paths)
{
    if (m_sorted)
        m_order.sort(paths);
    setEntries(std::move(paths));
}

void DrawingList::removeRow(qsizetype row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    if (m_observer)
        m_observer->aboutToRemove(row);
    m_entries.removeAt(row);
    if (m_observer)
        m_observer->removed();
}

void DrawingList::removeRows(const QList<qsizetype> &rows)
{
    std::vector<bool> removed(size_t(m_entries.size()), false);
    bool any = false;
    for (const qsizetype row : rows) {
        if (row >= 0 && row < m_entries.size()) {
            removed[size_t(row)] = true;
            any = true;
        }
    }
    if (any) {
        QStringList kept;
        kept.reserve(m_entries.size());
        for (qsizetype row = 0; row < m_entries.size(); ++row) {
            if (!removed[size_t(row)])
                kept.append(m_entries.at(row));
        }
        setEntries(std::move(kept));
    }
}

void DrawingList::clear()
{
    setEntries({});
}

void DrawingList::toggleSorting()
{
    m_sorted = !m_sorted;
    if (m_sorted)
        setEntries(m_order.sorted(m_entries));
    if (m_observer)
        m_observer->sortingBecame(m_sorted);
}

void DrawingList::setEntries(QStringList entries)
{
    if (m_observer)
        m_observer->aboutToReplace();
    m_entries = std::move(entries);
    if (m_observer)
        m_observer->replaced();
}
