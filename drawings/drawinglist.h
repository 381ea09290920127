#pragma once

#include "drawings/nameorder.h"

#include <QString>
#include <QStringList>

class DrawingListObserver;

// The ordered drawing paths the script will process, its sorting mode and the
// Save flag, with the commands behind the transfer and sort buttons and the
// folder scan. Entries are kept as given: never checked against the disk,
// never normalised, never de-duplicated. A plain value: the command line uses
// it as it is, the window through DrawingListModel.
class DrawingList final
{
public:
    DrawingList() = default;
    // A copy is nobody's view: the observer stays with the original.
    DrawingList(const DrawingList &other);
    DrawingList &operator=(const DrawingList &other);

    const QStringList &entries() const { return m_entries; }
    bool isSorted() const { return m_sorted; }
    bool saveAllowed() const { return m_saveAllowed; }

    // Told of every change before and after it happens; none by default.
    void setObserver(DrawingListObserver *observer) { m_observer = observer; }

    // Adds complete paths: appended in the given order, or each at its
    // sorted place while sorting is on. Save stays as it was.
    void add(const QStringList &paths);

    // Adds complete paths collected elsewhere (the folders below the
    // browser's, a list file) as "Vše ->" adds names: in the given order, or
    // each at its sorted place while sorting is on; then Save is allowed.
    void addEntries(const QStringList &paths);
    // "Vše ->": every name the file list shows, in its order, joined to folder.
    void addAll(const QString &folder, const QStringList &names);
    // "->": the names selected in the file list, in the file list's order.
    void addSelected(const QString &folder, const QStringList &selectedNames);
    // "<-": current is a row, or -1 for none; a row past the end is none.
    void removeCurrent(qsizetype current);
    // Removes the entries at rows (in any order; rows past the end and
    // repeated rows count once or not at all), as one change; then Save is
    // allowed, as after "<-". The check's findings leave the list this way.
    void removeRows(const QList<qsizetype> &rows);
    // "Smaž vše"
    void clearAll();
    // "Třídit" / "Netřídit"
    void toggleSorting();
    // The folder scan: the list becomes folder's matching names joined to
    // folder; Save is allowed only if there was at least one.
    void replaceWithScan(const QString &folder, const QStringList &names);

private:
    void replace(QStringList entries);
    void setSaveAllowed(bool allowed);

    QStringList m_entries;
    NameOrder m_order;
    bool m_sorted = false;
    bool m_saveAllowed = true;
    DrawingListObserver *m_observer = nullptr;
};
