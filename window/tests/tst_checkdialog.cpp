#include "drawings/drawingcheck.h"
#include "drawings/nameorder.h"
#include "testsupport/controls.h"
#include "testsupport/lists.h"
#include "testsupport/testfiles.h"
#include "window/checkdialog.h"
#include "window/checkfindingsmodel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The findings' models are watched by Qt's own tester, which fails the test
// on any change a model reports wrongly to its views.
using Mode = QAbstractItemModelTester::FailureReportingMode;

// The entries a table sorted by them shows, each once: where the file
// system ignores letter case (Windows), names that differ only in case are
// one file listed twice, a second finding right beside the first.
QStringList entriesOnce(const QAbstractItemModel *model)
{
    QStringList entries = rows(model, CheckFindingsModel::EntryColumn);
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

// Clicks the header of column, as the user sorts by it.
void clickHeader(CheckDialog &dialog, int column)
{
    QHeaderView *header = dialog.findChild<QTableView *>(Controls::Check::Findings)->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

} // namespace

class tst_CheckDialog final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void entriesSortInTheNameOrder_data();
    void entriesSortInTheNameOrder();
    void findingsSortByTheirText();
};

void tst_CheckDialog::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void tst_CheckDialog::entriesSortInTheNameOrder_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    // Every entry is missing, so the table holds them all.
    QTest::newRow("C: letter case ignored, ties fixed")
        << QLocale::c() << QStringList{u"b.dwg"_s, u"a.dwg"_s, u"B.dwg"_s, u"A.dwg"_s, u"_.dwg"_s}
        << QStringList{u"_.dwg"_s, u"A.dwg"_s, u"a.dwg"_s, u"B.dwg"_s, u"b.dwg"_s};
    QTest::newRow("cs_CZ: ch after h, letter case ignored")
        << QLocale(QLocale::Czech, QLocale::Czechia)
        << QStringList{u"i.dwg"_s, u"ch.dwg"_s, u"h.dwg"_s, u"Ch.dwg"_s, u"H.dwg"_s, u"č.dwg"_s, u"c.dwg"_s}
        << QStringList{u"c.dwg"_s, u"č.dwg"_s, u"H.dwg"_s, u"h.dwg"_s, u"Ch.dwg"_s, u"ch.dwg"_s, u"i.dwg"_s};
}

void tst_CheckDialog::entriesSortInTheNameOrder()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    QLocale::setDefault(locale);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    QStringList entries;
    for (const QString &name : std::as_const(names))
        entries.append(dir.filePath(name));
    QStringList expected;
    for (const QString &name : std::as_const(sorted))
        expected.append(dir.filePath(name));
    const DrawingCheck check = DrawingCheck::run(entries);

    // The row only shows which rule sorts if the locale's plain text order,
    // which the table once used, would sort otherwise.
    CheckFindingsModel findings(entries, check);
    const QAbstractItemModelTester findingsTester(&findings, Mode::QtTest);
    QSortFilterProxyModel localeAware;
    localeAware.setSourceModel(&findings);
    localeAware.setSortLocaleAware(true);
    localeAware.sort(CheckFindingsModel::EntryColumn);
    QVERIFY(entriesOnce(&localeAware) != expected);

    CheckDialog dialog(entries, check, NameOrder());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAbstractItemModel *table = dialog.findChild<QTableView *>(Controls::Check::Findings)->model();
    // The dialog's own models, the findings and their order, through each sort.
    const QAbstractItemModelTester tableTester(table, Mode::QtTest);
    const QAbstractItemModelTester sourceTester(qobject_cast<QSortFilterProxyModel *>(table)->sourceModel(),
                                                Mode::QtTest);
    clickHeader(dialog, CheckFindingsModel::EntryColumn);
    QCOMPARE(entriesOnce(table), expected);
    // A second click turns the order round.
    clickHeader(dialog, CheckFindingsModel::EntryColumn);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(entriesOnce(table), expected);
}

void tst_CheckDialog::findingsSortByTheirText()
{
    // The other columns keep the locale's text order.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    QVERIFY(dir.mkdir(u"folder.dwg"_s));
    QVERIFY(writeFile(dir.filePath(u"text.dwg"_s), "no drawing"));
    const QStringList entries = {dir.filePath(u"text.dwg"_s), dir.filePath(u"missing.dwg"_s),
                                 dir.filePath(u"folder.dwg"_s), dir.filePath(u"text.dwg"_s)};
    const DrawingCheck check = DrawingCheck::run(entries);
    CheckFindingsModel findings(entries, check);
    const QAbstractItemModelTester findingsTester(&findings, Mode::QtTest);
    QSortFilterProxyModel localeAware;
    localeAware.setSourceModel(&findings);
    localeAware.setSortLocaleAware(true);
    localeAware.sort(CheckFindingsModel::FindingColumn);
    const QStringList expected = rows(&localeAware, CheckFindingsModel::FindingColumn);
    // Not a drawing twice, listed twice, missing, not a file.
    QCOMPARE(expected.size(), 5);

    CheckDialog dialog(entries, check, NameOrder());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAbstractItemModel *table = dialog.findChild<QTableView *>(Controls::Check::Findings)->model();
    const QAbstractItemModelTester tableTester(table, Mode::QtTest);
    clickHeader(dialog, CheckFindingsModel::FindingColumn);
    QCOMPARE(rows(table, CheckFindingsModel::FindingColumn), expected);
}

QTEST_MAIN(tst_CheckDialog)
#include "tst_checkdialog.moc"
