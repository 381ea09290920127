#include "drawings/pathjoin.h"
#include "window/drawinglistmodel.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every model here is watched by Qt's own tester, which fails the test on
// any change the model reports wrongly to its views.
using Mode = QAbstractItemModelTester::FailureReportingMode;

QString p(const QString &name)
{
    return joinPath(u"/d"_s, name);
}

QStringList paths(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result.append(p(name));
    return result;
}

} // namespace

// The window's commands on the drawing list: what each adds or removes, when
// "Ulož" is enabled, and what the view hears of each change, each change
// checked by QAbstractItemModelTester. The order of the entries is the
// core's and tested there.
class tst_DrawingListModel final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsEmptyUnsortedAndSavable();
    void addAllKeepsOrderAndDuplicates();
    void addSelectedTakesFlaggedNamesOnly();
    void saveAllowedFollowsEachCommand();
    void removeCurrent();
    void sortingChangedFollowsTheToggle();
    void scanReplacesTheList();
    void updatesAreBatched();
    void addEntriesAddsAsAddAllDoes();
    void removeRowsAsOneChange();
};

void tst_DrawingListModel::initTestCase()
{
    // The sorted mode follows the user's locale; the tests pin it to Czech.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
}

void tst_DrawingListModel::startsEmptyUnsortedAndSavable()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    QVERIFY(model.entries().isEmpty());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.isSorted());
    QVERIFY(model.saveAllowed());
}

void tst_DrawingListModel::addAllKeepsOrderAndDuplicates()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    model.addAll(u"/d"_s, {u"b.dwg"_s, u"a.dwg"_s});
    model.addAll(u"/e"_s, {u"b.dwg"_s});
    model.addAll(u"/d"_s, {u"b.dwg"_s});
    QCOMPARE(model.entries(), QStringList({p(u"b.dwg"_s), p(u"a.dwg"_s), joinPath(u"/e"_s, u"b.dwg"_s),
                                           p(u"b.dwg"_s)}));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(1)).toString(), p(u"a.dwg"_s));
}

void tst_DrawingListModel::addSelectedTakesFlaggedNamesOnly()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    model.addAll(u"/d"_s, {u"z"_s});
    model.addSelected(u"/d"_s, {u"c"_s, u"a"_s});
    QCOMPARE(model.entries(), paths({u"z"_s, u"c"_s, u"a"_s}));
}

void tst_DrawingListModel::saveAllowedFollowsEachCommand()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    QSignalSpy changes(&model, &DrawingListModel::saveAllowedChanged);
    model.clearAll();
    QVERIFY(!model.saveAllowed());
    model.addAll(u"/d"_s, {});
    QVERIFY2(model.saveAllowed(), "an empty file list still enables Save");
    model.clearAll();
    model.addSelected(u"/d"_s, {});
    QVERIFY2(model.saveAllowed(), "nothing selected still enables Save");
    QVERIFY(model.entries().isEmpty());
    model.clearAll();
    model.removeCurrent(-1);
    QVERIFY2(model.saveAllowed(), "removing nothing still enables Save");
    model.clearAll();
    model.toggleSorting();
    QVERIFY2(!model.saveAllowed(), "sorting leaves Save alone");
    model.replaceWithScan(u"/d"_s, {});
    QVERIFY(!model.saveAllowed());
    model.replaceWithScan(u"/d"_s, {u"a.dwg"_s});
    QVERIFY(model.saveAllowed());
    QCOMPARE(changes.count(), 8);
}

void tst_DrawingListModel::removeCurrent()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    model.addAll(u"/d"_s, {u"a"_s, u"b"_s, u"c"_s});
    model.clearAll();
    model.addAll(u"/d"_s, {u"a"_s, u"b"_s, u"c"_s});
    model.removeCurrent(1);
    QCOMPARE(model.entries(), paths({u"a"_s, u"c"_s}));
    model.removeCurrent(5);
    model.removeCurrent(-1);
    QCOMPARE(model.entries().size(), 2);
    model.removeCurrent(0);
    model.removeCurrent(0);
    QVERIFY(model.entries().isEmpty());
    QVERIFY2(model.saveAllowed(), "removing the last entry keeps Save enabled");
}

void tst_DrawingListModel::sortingChangedFollowsTheToggle()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    QSignalSpy sorting(&model, &DrawingListModel::sortingChanged);
    model.addAll(u"/d"_s, {u"c"_s, u"a"_s});
    model.toggleSorting();
    QVERIFY(model.isSorted());
    model.addAll(u"/d"_s, {u"b"_s});
    QCOMPARE(model.entries(), paths({u"a"_s, u"b"_s, u"c"_s}));
    model.toggleSorting();
    QVERIFY(!model.isSorted());
    model.addAll(u"/d"_s, {u"0"_s});
    QCOMPARE(model.entries(), paths({u"a"_s, u"b"_s, u"c"_s, u"0"_s}));
    QCOMPARE(sorting.count(), 2);
    QCOMPARE(sorting.at(0).at(0).toBool(), true);
    QCOMPARE(sorting.at(1).at(0).toBool(), false);
}

void tst_DrawingListModel::scanReplacesTheList()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    model.addAll(u"/old"_s, {u"x.dwg"_s});
    model.replaceWithScan(u"/d"_s, {u"z.dwg"_s, u"a.dwg"_s});
    QCOMPARE(model.entries(), paths({u"z.dwg"_s, u"a.dwg"_s}));
    model.replaceWithScan(u"/empty"_s, {});
    QVERIFY(model.entries().isEmpty());
    QVERIFY(!model.saveAllowed());
}

void tst_DrawingListModel::updatesAreBatched()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many.append(QString::number(i));
    model.addAll(u"/d"_s, many);
    QCOMPARE(inserted.count(), 1);
    model.toggleSorting();
    model.addAll(u"/d"_s, many);
    model.replaceWithScan(u"/d"_s, many);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 3);
    QCOMPARE(model.rowCount(), 1000);
    model.addSelected(u"/d"_s, {u"5a"_s});
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model.data(model.index(inserted.last().at(1).toInt())).toString(), p(u"5a"_s));
    model.removeCurrent(3);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 1000);
    QCOMPARE(reset.count(), 3);
}

void tst_DrawingListModel::addEntriesAddsAsAddAllDoes()
{
    const QStringList names = {u"č.dwg"_s, u"B.dwg"_s, u"a.dwg"_s, u"B.dwg"_s};
    for (const bool sorted : {false, true}) {
        DrawingListModel byName;
        DrawingListModel byPath;
        const QAbstractItemModelTester byNameTester(&byName, Mode::QtTest);
        const QAbstractItemModelTester byPathTester(&byPath, Mode::QtTest);
        for (DrawingListModel *model : {&byName, &byPath}) {
            model->addAll(u"/d"_s, {u"ch.dwg"_s, u"c.dwg"_s});
            if (sorted)
                model->toggleSorting();
        }
        byName.addAll(u"/d"_s, names);
        byPath.addEntries(paths(names));
        QCOMPARE(byPath.entries(), byName.entries());
        if (!sorted)
            QCOMPARE(byPath.entries().mid(2), paths(names));
    }
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    model.clearAll();
    model.addEntries({});
    QVERIFY2(model.saveAllowed(), "adding paths enables Save as \"Vše ->\" does, even none");
}

void tst_DrawingListModel::removeRowsAsOneChange()
{
    DrawingListModel model;
    const QAbstractItemModelTester tester(&model, Mode::QtTest);
    model.addAll(u"/d"_s, {u"a"_s, u"b"_s, u"c"_s, u"b"_s, u"e"_s});
    model.clearAll();
    model.addAll(u"/d"_s, {u"a"_s, u"b"_s, u"c"_s, u"b"_s, u"e"_s});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Unordered, repeated and out of range: rows of the list as it was.
    model.removeRows({4, 1, 4, -1, 99, 3});
    QCOMPARE(model.entries(), paths({u"a"_s, u"c"_s}));
    QCOMPARE(reset.count() + removed.count(), 1);
    QVERIFY(model.saveAllowed());

    model.clearAll();
    model.removeRows({});
    QVERIFY2(model.saveAllowed(), "removing nothing still enables Save, as \"<-\" does");
    QCOMPARE(reset.count() + removed.count(), 2);
}

QTEST_GUILESS_MAIN(tst_DrawingListModel)
#include "tst_drawinglistmodel.moc"
