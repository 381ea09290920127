#include "window/checkdialog.h"

#include "window/applicationtitle.h"
#include "window/cadreleasesetting.h"
#include "window/checkfindingsmodel.h"
#include "window/checkfindingssortmodel.h"
#include "window/plaintextbox.h"
#include "window/visibletextdelegate.h"
#include "window/windowtexts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

CheckDialog::CheckDialog(const QStringList &entries, const DrawingCheck &check, const NameOrder &order,
                         QWidget *parent)
    : QDialog(parent)
    , m_check(check.forCadRelease(savedCadRelease()))
{
    setObjectName(u"dlgKontrola"_s);
    setWindowTitle(WindowTexts::checkDialogTitle());
    m_findings = new CheckFindingsModel(entries, m_check, this);

    m_summary = new QLabel;
    m_summary->setObjectName(u"lblSouhrn"_s);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The newest releases first: the ones most users run.
    m_cadRelease = new QComboBox;
    m_cadRelease->setObjectName(u"cmbVerzeCad"_s);
    m_cadRelease->addItem(WindowTexts::cadReleaseNotGiven());
    QStringList releases = DwgVersion::releaseNames();
    std::reverse(releases.begin(), releases.end());
    for (const QString &release : std::as_const(releases))
        m_cadRelease->addItem(release, release);
    if (m_check.cadRelease())
        m_cadRelease->setCurrentIndex(m_cadRelease->findData(m_check.cadRelease()->release()));
    auto *cadLabel = new QLabel(WindowTexts::cadReleaseLabel());
    cadLabel->setBuddy(m_cadRelease);
    connect(m_cadRelease, &QComboBox::currentIndexChanged, this, &CheckDialog::chooseCadRelease);
    auto *cadRow = new QHBoxLayout;
    cadRow->addWidget(cadLabel);
    cadRow->addWidget(m_cadRelease);
    cadRow->addStretch(1);

    auto *sorted = new CheckFindingsSortModel(order, this);
    sorted->setSourceModel(m_findings);
    auto *table = new QTableView;
    table->setObjectName(u"tblNalezy"_s);
    table->setModel(sorted);
    table->setItemDelegate(new VisibleTextDelegate(table));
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
    m_remove = buttons->addButton(WindowTexts::removeFoundButton(), QDialogButtonBox::AcceptRole);
    m_remove->setObjectName(u"btnOdebrat"_s);
    m_remove->setAutoDefault(false);
    QPushButton *close = buttons->addButton(WindowTexts::closeButton(), QDialogButtonBox::RejectRole);
    close->setObjectName(u"btnZavrit"_s);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(cadRow);
    layout->addWidget(table, 1);
    layout->addWidget(buttons);
    resize(820, 460);
    showCheck();
}

void CheckDialog::chooseCadRelease(int index)
{
    const std::optional<DwgVersion> release = DwgVersion::ofRelease(m_cadRelease->itemData(index).toString());
    if (const SettingFault fault = saveCadRelease(release); fault != SettingFault::None) {
        QMessageBox box(QMessageBox::Warning, applicationTitle(QCoreApplication::applicationFilePath()),
                        WindowTexts::cadReleaseNotKept(fault, cadReleaseSettingPlace()), QMessageBox::Ok, this);
        holdToPlainText(box);
        box.exec();
    }
    m_check = m_check.forCadRelease(release);
    m_findings->setCheck(m_check);
    showCheck();
}

void CheckDialog::showCheck()
{
    m_summary->setText(m_findings->summary());
    m_remove->setEnabled(!m_check.findings().isEmpty());
}
