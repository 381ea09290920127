#pragma once

#include "drawings/drawingcheck.h"
#include "drawings/nameorder.h"

#include <QDialog>
#include <QStringList>

// Shows what the check found in the drawing list: a count of each kind, and
// a table of entry, finding and version that sorts by any column (it starts
// in the list's order; entries sort in order, as in the browser and the
// drawing list). "Odebrat nalezené ze seznamu" closes it accepted: the
// caller then removes the entries found. Modal, so the list it shows can't
// change under it.
class CheckDialog final : public QDialog
{
    Q_OBJECT

public:
    CheckDialog(const QStringList &entries, const DrawingCheck &check, const NameOrder &order,
                QWidget *parent = nullptr);
};
