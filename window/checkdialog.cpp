#include "window/checkdialog.h"

#include "window/checkfindingsmodel.h"
#include "window/checkfindingssortmodel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CheckDialog::CheckDialog(const QStringList &entries, const DrawingCheck &check, const NameOrder &order,
                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"dlgKontrola"_s);
    setWindowTitle(u"Kontrola výkresů"_s);
    auto *findings = new CheckFindingsModel(entries, check, this);

    auto *summary = new QLabel(findings->summary());
    summary->setObjectName(u"lblSouhrn"_s);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *sorted = new CheckFindingsSortModel(order, this);
    sorted->setSourceModel(findings);
    auto *table = new QTableView;
    table->setObjectName(u"tblNalezy"_s);
    table->setModel(sorted);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSectionResizeMode(CheckFindingsModel::EntryColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(CheckFindingsModel::FindingColumn,
                                                    QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(CheckFindingsModel::VersionColumn,
                                                    QHeaderView::ResizeToContents);
    // No column is sorted until the user picks one: the rows stay in the
    // list's order.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);

    auto *buttons = new QDialogButtonBox;
    QPushButton *remove = buttons->addButton(u"&Odebrat nalezené ze seznamu"_s, QDialogButtonBox::AcceptRole);
    remove->setObjectName(u"btnOdebrat"_s);
    remove->setEnabled(!check.findings().isEmpty());
    remove->setAutoDefault(false);
    QPushButton *close = buttons->addButton(u"&Zavřít"_s, QDialogButtonBox::RejectRole);
    close->setObjectName(u"btnZavrit"_s);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(table, 1);
    layout->addWidget(buttons);
    resize(820, 460);
}
