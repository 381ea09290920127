#pragma once

#include "drawings/nameorder.h"

#include <QString>
#include <QStringList>

class DrawingListObserver;

// The ordered drawing paths the script will process and whether they are kept
// sorted, with the batch operations on them. Entries are kept as given: never
// checked against the disk, never normalised, never de-duplicated. A plain
// value: the command line uses it as it is; the window's DrawingListModel
// holds one and puts its own button rules on top.
class DrawingList final
{
public:
    DrawingList() = default;
    // A copy is nobody's view: the observer stays with the original.
    DrawingList(const DrawingList &other);
    DrawingList &operator=(const DrawingList &other);

    const QStringList &entries() const { return m_entries; }
    bool isSorted() const { return m_sorted; }

    // Told of every change before and after it happens; none by default.
    void setObserver(DrawingListObserver *observer) { m_observer = observer; }

    // Adds complete paths: appended in the given order, or each at its
    // sorted place while sorting is on.
    void add(const QStringList &paths);
    // The list becomes paths, in their order, or sorted while sorting is on.
    void replace(QStringList paths);
    // Removes the entry at row; a row outside the list removes nothing.
    void removeRow(qsizetype row);
    // Removes the entries at rows (in any order; rows outside the list and
    // repeated rows count once or not at all), as one change.
    void removeRows(const QList<qsizetype> &rows);
    void clear();
    // Sorting on sorts the entries; sorting off leaves them where they are.
    void toggleSorting();

private:
    void setEntries(QStringList entries);

    QStringList m_entries;
    NameOrder m_order;
    bool m_sorted = false;
    DrawingListObserver *m_observer = nullptr;
};
