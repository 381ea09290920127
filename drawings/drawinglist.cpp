#include "drawings/drawinglist.h"

#include "drawings/drawinglistobserver.h"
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

DrawingList::DrawingList(const DrawingList &other)
    : m_entries(other.m_entries)
    , m_sorted(other.m_sorted)
    , m_saveAllowed(other.m_saveAllowed)
{
}

DrawingList &DrawingList::operator=(const DrawingList &other)
{
    replace(other.m_entries);
    if (m_sorted != other.m_sorted) {
        m_sorted = other.m_sorted;
        if (m_observer)
            m_observer->sortingBecame(m_sorted);
    }
    setSaveAllowed(other.m_saveAllowed);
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
    replace(std::move(merged));
}

void DrawingList::addEntries(const QStringList &paths)
{
    add(paths);
    setSaveAllowed(true);
}

void DrawingList::addAll(const QString &folder, const QStringList &names)
{
    addEntries(joinedTo(folder, names));
}

void DrawingList::addSelected(const QString &folder, const QStringList &selectedNames)
{
    addEntries(joinedTo(folder, selectedNames));
}

void DrawingList::removeCurrent(qsizetype current)
{
    if (current >= 0 && current < m_entries.size()) {
        if (m_observer)
            m_observer->aboutToRemove(current);
        m_entries.removeAt(current);
        if (m_observer)
            m_observer->removed();
    }
    setSaveAllowed(true);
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
        replace(std::move(kept));
    }
    setSaveAllowed(true);
}

void DrawingList::clearAll()
{
    replace({});
    setSaveAllowed(false);
}

void DrawingList::toggleSorting()
{
    m_sorted = !m_sorted;
    if (m_sorted)
        replace(m_order.sorted(m_entries));
    if (m_observer)
        m_observer->sortingBecame(m_sorted);
}

void DrawingList::replaceWithScan(const QString &folder, const QStringList &names)
{
    QStringList entries = joinedTo(folder, names);
    if (m_sorted)
        m_order.sort(entries);
    replace(std::move(entries));
    setSaveAllowed(!m_entries.isEmpty());
}

void DrawingList::replace(QStringList entries)
{
    if (m_observer)
        m_observer->aboutToReplace();
    m_entries = std::move(entries);
    if (m_observer)
        m_observer->replaced();
}

void DrawingList::setSaveAllowed(bool allowed)
{
    if (m_saveAllowed == allowed)
        return;
    m_saveAllowed = allowed;
    if (m_observer)
        m_observer->saveAllowedBecame(allowed);
}
