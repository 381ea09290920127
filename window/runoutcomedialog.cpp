#include "window/runoutcomedialog.h"

#include "window/runoutcomemodel.h"
#include "window/visibletextdelegate.h"
#include "window/windowtexts.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RunOutcomeDialog::RunOutcomeDialog(const QString &scriptName, RunOutcome outcome, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"dlgVysledekBehu"_s);
    setWindowTitle(WindowTexts::runOutcomeTitle());
    const QDateTime start = outcome.runStart();
    m_model = new RunOutcomeModel(std::move(outcome), this);

    auto *script = new QLabel(QDir::toNativeSeparators(scriptName));
    script->setObjectName(u"lblSkript"_s);
    script->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Whole seconds, as file managers show times; the start the script's
    // time gave stays exact until the user changes it.
    auto *startEdit = new QDateTimeEdit(start);
    startEdit->setObjectName(u"dteZacatek"_s);
    startEdit->setDisplayFormat(WindowTexts::momentFormat());
    startEdit->setCalendarPopup(true);
    auto *fields = new QFormLayout;
    fields->addRow(WindowTexts::scriptField(), script);
    fields->addRow(WindowTexts::runStartField(), startEdit);

    m_summary = new QLabel;
    m_summary->setObjectName(u"lblSouhrn"_s);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setWordWrap(true);

    auto *sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(m_model);
    sorted->setSortRole(RunOutcomeModel::SortRole);
    sorted->setSortLocaleAware(true);
    auto *table = new QTableView;
    table->setObjectName(u"tblVykresy"_s);
    table->setModel(sorted);
    table->setItemDelegate(new VisibleTextDelegate(table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    // Fixed widths: sizing a column to its contents measures every row, and
    // a night's script has thousands.
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(RunOutcomeModel::EntryColumn, QHeaderView::Stretch);
    header->resizeSection(RunOutcomeModel::StateColumn, fontMetrics().horizontalAdvance(u'x') * 40);
    header->resizeSection(RunOutcomeModel::ModifiedColumn,
                          fontMetrics().horizontalAdvance(u"00. 00. 0000 00:00:00"_s) + 16);
    // No column is sorted until the user picks one: the rows stay in the
    // script's order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);

    auto *buttons = new QDialogButtonBox;
    m_remainderButton = buttons->addButton(WindowTexts::remainderButton(), QDialogButtonBox::AcceptRole);
    m_remainderButton->setObjectName(u"btnZbyle"_s);
    m_remainderButton->setAutoDefault(false);
    QPushButton *close = buttons->addButton(WindowTexts::closeButton(), QDialogButtonBox::RejectRole);
    close->setObjectName(u"btnZavrit"_s);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(startEdit, &QDateTimeEdit::dateTimeChanged, this, &RunOutcomeDialog::restart);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_summary);
    layout->addWidget(table, 1);
    layout->addWidget(buttons);
    resize(900, 500);
    showOutcome();
}

const RunOutcome &RunOutcomeDialog::outcome() const
{
    return m_model->outcome();
}

void RunOutcomeDialog::restart(const QDateTime &start)
{
    m_model->setRunStart(start);
    showOutcome();
}

void RunOutcomeDialog::showOutcome()
{
    m_summary->setText(WindowTexts::outcomeSummary(outcome()));
    // Nothing left: the list would only be emptied.
    m_remainderButton->setEnabled(!outcome().allSaved());
}
