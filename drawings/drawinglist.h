#pragma once

#include "drawings/nameorder.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

// The ordered drawing paths the script will process, its sorting mode and the
// Save flag, with the commands behind the transfer and sort buttons and the
// folder scan. Entries are kept as given: never checked against the disk,
// never normalised, never de-duplicated.
class DrawingList final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit DrawingList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QStringList &entries() const { return m_entries; }
    bool isSorted() const { return m_sorted; }
    bool saveAllowed() const { return m_saveAllowed; }

    // "Vše ->": every name the file list shows, in its order, joined to folder.
    void addAll(const QString &folder, const QStringList &names);
    // "->": the names whose flag in selected is set (same length as names).
    void addSelected(const QString &folder, const QStringList &names,
                     const QList<bool> &selected);
    // "<-": current is a row, or -1 for none.
    void removeCurrent(int current);
    // "Smaž vše"
    void clearAll();
    // "Třídit" / "Netřídit"
    void toggleSorting();
    // The folder scan: the list becomes folder's matching names joined to
    // folder; Save is allowed only if there was at least one.
    void replaceWithScan(const QString &folder, const QStringList &names);

signals:
    void saveAllowedChanged(bool allowed);
    void sortingChanged(bool sorted);

private:
    void append(const QStringList &paths);
    void setSaveAllowed(bool allowed);

    QStringList m_entries;
    NameOrder m_order;
    bool m_sorted = false;
    bool m_saveAllowed = true;
};
