#pragma once

#include "drawings/drawinglist.h"
#include "drawings/drawinglistobserver.h"

#include <QAbstractListModel>

// The drawing list as the window shows and works it: the commands behind the
// transfer and sort buttons and the folder scan, run on a DrawingList, and
// whether "Ulož" is enabled. Each command reaches the view as one batched
// change (rows inserted, one row removed, or a reset), never row by row.
//
// The one rule for Save: enabled at start; adding enables it even when
// nothing was added, as does removing even when nothing was removed; "Smaž
// vše" disables it; a scan enables it only when it found a drawing; sorting
// leaves it as it is.
class DrawingListModel final : public QAbstractListModel, private DrawingListObserver
{
    Q_OBJECT

public:
    explicit DrawingListModel(QObject *parent = nullptr);

    const QStringList &entries() const { return m_list.entries(); }
    bool isSorted() const { return m_list.isSorted(); }
    bool saveAllowed() const { return m_saveAllowed; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "Vše ->": every name the file list shows, in its order, joined to folder.
    void addAll(const QString &folder, const QStringList &names);
    // "->": the names selected in the file list, in the file list's order.
    void addSelected(const QString &folder, const QStringList &selectedNames);
    // Complete paths collected elsewhere (the folders below the browser's, a
    // list file), added as "Vše ->" adds names.
    void addEntries(const QStringList &paths);
    // "<-": current is a row, or -1 for none; a row past the end is none.
    void removeCurrent(qsizetype current);
    // The check's findings leave the list this way: rows as
    // DrawingList::removeRows takes them, then Save as after "<-".
    void removeRows(const QList<qsizetype> &rows);
    // "Smaž vše"
    void clearAll();
    // "Třídit" / "Netřídit"
    void toggleSorting();
    // The folder scan: the list becomes folder's matching names joined to
    // folder.
    void replaceWithScan(const QString &folder, const QStringList &names);

signals:
    void saveAllowedChanged(bool allowed);
    void sortingChanged(bool sorted);

private:
    void setSaveAllowed(bool allowed);

    void aboutToInsert(qsizetype first, qsizetype last) override;
    void inserted() override;
    void aboutToRemove(qsizetype row) override;
    void removed() override;
    void aboutToReplace() override;
    void replaced() override;
    void sortingBecame(bool sorted) override { emit sortingChanged(sorted); }

    DrawingList m_list;
    bool m_saveAllowed = true;
};
