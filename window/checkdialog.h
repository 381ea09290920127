#pragma once

#include "drawings/drawingcheck.h"
#include "drawings/nameorder.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

class CheckFindingsModel;
class QComboBox;
class QLabel;
class QPushButton;

// Shows what the check found in the drawing list: a count of each kind, and
// a table of entry, finding and version that sorts by any column (it starts
// in the list's order; entries sort in the one name order, as in the
// browser and the drawing list). "Verze CAD" names the CAD release the
// script will run in, kept between runs (cadreleasesetting.h): the drawings
// of newer versions are findings, judged anew as soon as it changes.
// "Odebrat nalezené ze seznamu" closes it accepted: the caller then removes
// the entries found (rowsFound()). Modal, so the list it shows can't change
// under it.
class CheckDialog final : public QDialog
{
    Q_OBJECT

public:
    CheckDialog(const QStringList &entries, const DrawingCheck &check, const NameOrder &order,
                QWidget *parent = nullptr);

    // The rows of the list with a finding, as the dialog shows them now.
    QList<qsizetype> rowsFound() const { return m_check.rowsFound(); }

private:
    // The size it opens at, which the columns' widths are made for.
    static constexpr QSize DefaultSize{820, 460};

    void chooseCadRelease(int index);
    void showCheck();

    DrawingCheck m_check;
    CheckFindingsModel *m_findings = nullptr;
    QLabel *m_summary = nullptr;
    QComboBox *m_cadRelease = nullptr;
    QPushButton *m_remove = nullptr;
};
