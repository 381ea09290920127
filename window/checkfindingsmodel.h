#pragma once

#include "drawings/drawingcheck.h"

#include <QAbstractTableModel>
#include <QStringList>

// The check's findings as a table: the entry, what was found, and the
// version the entry's file names. One row per finding, in the list's order;
// a view sorts them through a proxy. Its words come from WindowTexts.
class CheckFindingsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { EntryColumn, FindingColumn, VersionColumn, ColumnCount };

    // entries are the list the check ran on, so rows name their entries.
    CheckFindingsModel(QStringList entries, DrawingCheck check, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The count of each kind found, and of each version among the entries.
    QString summary() const;

    // Shows check, the same list's check judged anew (another CAD release).
    void setCheck(DrawingCheck check);

private:
    QStringList m_entries;
    DrawingCheck m_check;
};
