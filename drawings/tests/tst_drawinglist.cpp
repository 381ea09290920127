#include "drawings/drawinglist.h"
#include "drawings/drawinglistmodel.h"
#include "drawings/nameorder.h"
#include "drawings/pathjoin.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

QString p(const QString &name)
{
    return joinPath(QStringLiteral("/d"), name);
}

QStringList paths(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result.append(p(name));
    return result;
}

} // namespace

class tst_DrawingList final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsEmptyUnsortedAndSavable();
    void pathJoinKeepsEverySeparator_data();
    void pathJoinKeepsEverySeparator();
    void addAllKeepsOrderAndDuplicates();
    void addSelectedTakesFlaggedNamesOnly();
    void saveAllowedFollowsEachCommand();
    void removeCurrent();
    void czechOrderWhenSorted_data();
    void czechOrderWhenSorted();
    void oneOrderForEveryWayOfAdding_data();
    void oneOrderForEveryWayOfAdding();
    void orderIsTheCollatorsKeyOrder_data();
    void orderIsTheCollatorsKeyOrder();
    void sortingOffKeepsOrderAndAppends();
    void batchWhileSortedMatchesOneByOne();
    void scanReplacesTheList();
    void updatesAreBatched();
    void addEntriesAddsAsAddAllDoes();
    void removeRowsAsOneChange();
};

void tst_DrawingList::initTestCase()
{
    // The sorted mode follows the user's locale; the tests pin it to Czech.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
}

void tst_DrawingList::startsEmptyUnsortedAndSavable()
{
    DrawingList list;
    QVERIFY(list.entries().isEmpty());
    QVERIFY(!list.isSorted());
    QVERIFY(list.saveAllowed());
}

void tst_DrawingList::pathJoinKeepsEverySeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    const QString s = QDir::separator();
    QTest::newRow("folder") << QStringLiteral("/data/v") << QStringLiteral("A 1.dwg")
                            << QStringLiteral("/data/v") + s + QStringLiteral("A 1.dwg");
    QTest::newRow("root gives two separators") << QDir::rootPath() << QStringLiteral("x.dwg")
                                               << QDir::rootPath() + s + QStringLiteral("x.dwg");
    QTest::newRow("trailing separator kept") << QStringLiteral("/a/") << QStringLiteral("b")
                                             << QStringLiteral("/a/") + s + QStringLiteral("b");
    QTest::newRow("nothing normalised") << QStringLiteral("/a/./b/..") << QStringLiteral(" č .dwg ")
                                        << QStringLiteral("/a/./b/..") + s + QStringLiteral(" č .dwg ");
}

void tst_DrawingList::pathJoinKeepsEverySeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(joinPath(folder, name), path);
}

void tst_DrawingList::addAllKeepsOrderAndDuplicates()
{
    DrawingList list;
    list.addAll(QStringLiteral("/d"), {QStringLiteral("b.dwg"), QStringLiteral("a.dwg")});
    list.addAll(QStringLiteral("/e"), {QStringLiteral("b.dwg")});
    list.addAll(QStringLiteral("/d"), {QStringLiteral("b.dwg")});
    QCOMPARE(list.entries(), QStringList({p(QStringLiteral("b.dwg")), p(QStringLiteral("a.dwg")),
                                          joinPath(QStringLiteral("/e"), QStringLiteral("b.dwg")),
                                          p(QStringLiteral("b.dwg"))}));
    DrawingListModel model;
    model.list() = list;
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(1)).toString(), p(QStringLiteral("a.dwg")));
}

void tst_DrawingList::addSelectedTakesFlaggedNamesOnly()
{
    DrawingList list;
    list.addAll(QStringLiteral("/d"), {QStringLiteral("z")});
    list.addSelected(QStringLiteral("/d"), {QStringLiteral("c"), QStringLiteral("a")});
    QCOMPARE(list.entries(), paths({QStringLiteral("z"), QStringLiteral("c"), QStringLiteral("a")}));
}

void tst_DrawingList::saveAllowedFollowsEachCommand()
{
    DrawingListModel model;
    DrawingList &list = model.list();
    QSignalSpy changes(&model, &DrawingListModel::saveAllowedChanged);
    list.clearAll();
    QVERIFY(!list.saveAllowed());
    list.addAll(QStringLiteral("/d"), {});
    QVERIFY2(list.saveAllowed(), "an empty file list still enables Save");
    list.clearAll();
    list.addSelected(QStringLiteral("/d"), {});
    QVERIFY2(list.saveAllowed(), "nothing selected still enables Save");
    QVERIFY(list.entries().isEmpty());
    list.clearAll();
    list.removeCurrent(-1);
    QVERIFY2(list.saveAllowed(), "removing nothing still enables Save");
    list.clearAll();
    list.toggleSorting();
    QVERIFY2(!list.saveAllowed(), "sorting leaves Save alone");
    list.replaceWithScan(QStringLiteral("/d"), {});
    QVERIFY(!list.saveAllowed());
    list.replaceWithScan(QStringLiteral("/d"), {QStringLiteral("a.dwg")});
    QVERIFY(list.saveAllowed());
    QCOMPARE(changes.count(), 8);
}

void tst_DrawingList::removeCurrent()
{
    DrawingList list;
    list.addAll(QStringLiteral("/d"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.clearAll();
    list.addAll(QStringLiteral("/d"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.removeCurrent(1);
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("c")}));
    list.removeCurrent(5);
    list.removeCurrent(-1);
    QCOMPARE(list.entries().size(), 2);
    list.removeCurrent(0);
    list.removeCurrent(0);
    QVERIFY(list.entries().isEmpty());
    QVERIFY2(list.saveAllowed(), "removing the last entry keeps Save enabled");
}

void tst_DrawingList::czechOrderWhenSorted_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("ch after h") << QStringList{QStringLiteral("ch.dwg"), QStringLiteral("i.dwg"), QStringLiteral("h.dwg"), QStringLiteral("c.dwg")}
                                << QStringList{QStringLiteral("c.dwg"), QStringLiteral("h.dwg"), QStringLiteral("ch.dwg"), QStringLiteral("i.dwg")};
    QTest::newRow("č right after c") << QStringList{QStringLiteral("d.dwg"), QStringLiteral("čap.dwg"), QStringLiteral("cz.dwg")}
                                     << QStringList{QStringLiteral("cz.dwg"), QStringLiteral("čap.dwg"), QStringLiteral("d.dwg")};
    QTest::newRow("case ignored, ties fixed") << QStringList{QStringLiteral("b.dwg"), QStringLiteral("a.DWG"), QStringLiteral("A.dwg"), QStringLiteral("a.dwg"), QStringLiteral("B.dwg")}
                                              << QStringList{QStringLiteral("A.dwg"), QStringLiteral("a.DWG"), QStringLiteral("a.dwg"), QStringLiteral("B.dwg"), QStringLiteral("b.dwg")};
}

void tst_DrawingList::czechOrderWhenSorted()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    // Sorting an existing list, adding one by one and adding a batch while
    // sorted must all agree.
    DrawingList toggled;
    toggled.addAll(QStringLiteral("/d"), names);
    toggled.toggleSorting();
    QCOMPARE(toggled.entries(), paths(sorted));

    DrawingList oneByOne;
    oneByOne.toggleSorting();
    for (const QString &name : names)
        oneByOne.addSelected(QStringLiteral("/d"), {name});
    QCOMPARE(oneByOne.entries(), paths(sorted));

    DrawingList scanned;
    scanned.toggleSorting();
    scanned.replaceWithScan(QStringLiteral("/d"), names);
    QCOMPARE(scanned.entries(), paths(sorted));
}

void tst_DrawingList::oneOrderForEveryWayOfAdding_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    // Empty where the order is the collation library's own business; the
    // ways of adding must agree all the same.
    QTest::addColumn<QStringList>("sorted");
    const QStringList letters = {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("C")};
    const QStringList lettersSorted = {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")};
    // UTF-16 puts a surrogate pair before U+E000..U+FFFF; code points put it after.
    const QStringList wide = {QString::fromUtf8("\xF0\x9F\x98\x80.dwg"), QString::fromUtf8("\xEF\xBC\xA1.dwg"),
                              QStringLiteral("a.dwg"), QString::fromUtf8("\xEF\xBD\x81.dwg"),
                              QString::fromUtf8("\xF0\x90\x90\x80.dwg"), QStringLiteral("B.dwg"),
                              QString::fromUtf8("\xEE\x80\x80.dwg")};
    const QStringList wideInCodePoints = {QStringLiteral("a.dwg"), QStringLiteral("B.dwg"),
                                          QString::fromUtf8("\xEE\x80\x80.dwg"), QString::fromUtf8("\xEF\xBC\xA1.dwg"),
                                          QString::fromUtf8("\xEF\xBD\x81.dwg"), QString::fromUtf8("\xF0\x90\x90\x80.dwg"),
                                          QString::fromUtf8("\xF0\x9F\x98\x80.dwg")};
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    QTest::newRow("C: letter case") << QLocale::c() << letters << lettersSorted;
    QTest::newRow("Czech: letter case") << czech << letters << lettersSorted;
    QTest::newRow("C: fullwidth and beyond the BMP") << QLocale::c() << wide << wideInCodePoints;
    QTest::newRow("Czech: fullwidth and beyond the BMP") << czech << wide << QStringList();
}

void tst_DrawingList::oneOrderForEveryWayOfAdding()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia)); });

    DrawingList toggled;
    toggled.addAll(QStringLiteral("/d"), names);
    toggled.toggleSorting();
    if (!sorted.isEmpty())
        QCOMPARE(toggled.entries(), paths(sorted));

    DrawingList oneByOne;
    oneByOne.toggleSorting();
    for (const QString &name : names)
        oneByOne.addSelected(QStringLiteral("/d"), {name});
    QCOMPARE(oneByOne.entries(), toggled.entries());

    // Half added one by one, the other half merged in as a batch.
    DrawingList merged;
    merged.toggleSorting();
    for (const QString &name : names.mid(0, names.size() / 2))
        merged.addSelected(QStringLiteral("/d"), {name});
    merged.addAll(QStringLiteral("/d"), names.mid(names.size() / 2));
    QCOMPARE(merged.entries(), toggled.entries());

    DrawingList scanned;
    scanned.toggleSorting();
    scanned.replaceWithScan(QStringLiteral("/d"), names);
    QCOMPARE(scanned.entries(), toggled.entries());
}

void tst_DrawingList::orderIsTheCollatorsKeyOrder_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("count");
    QTest::newRow("C") << QLocale::c() << 600;
    QTest::newRow("Czech") << QLocale(QLocale::Czech, QLocale::Czechia) << 600;
    // Enough names to be sorted on two threads and, in Czech, to have their
    // keys made in slices on several.
    QTest::newRow("C, many") << QLocale::c() << 70000;
    QTest::newRow("Czech, many") << QLocale(QLocale::Czech, QLocale::Czechia) << 70000;
}

void tst_DrawingList::orderIsTheCollatorsKeyOrder()
{
    // Large lists are not sorted by QCollator's own keys but by bytes of
    // their own (C) or by the start of ICU's keys (elsewhere); the order must
    // be the one QCollator's keys give, and the one compare() gives, across
    // case (also in long runs of ASCII, which are folded many characters at a
    // time), accents, contractions, combining and ignorable characters,
    // characters beyond the BMP and above the surrogates, a lone surrogate,
    // names that start alike for longer than a key's start tells apart or
    // are the start of another, and names that differ only in case.
#ifdef Q_OS_WIN
    // Windows sorts by its own keys, and QCollatorSortKey is no reference
    // there: Qt compares the key's bytes as UTF-16 units, which orders them
    // otherwise. The other order tests hold the one rule on Windows too.
    QSKIP("QCollatorSortKey gives no byte order on Windows");
#endif
    QFETCH(QLocale, locale);
    QFETCH(int, count);
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia)); });
    const QList<char32_t> alphabet = {U'a', U'A', U'z', U'Z', U'@', U'[', U'`', U'{', U'.', U' ', U'0', U'9', U'-', U'c', U'h', U'H',
                                      U'č', U'Č', U'á', U'\x0301', U'\x00AD', U'ß', U'\x1E9E', U'ſ', U'\xFF21',
                                      U'\xE000', U'\x10400', U'\x10428', U'\xD800'};
    const QStringList starts = {QString(), QStringLiteral("/vol/projekt/"),
                                QStringLiteral("Výkresy stavby, část A – podlaží "),
                                QStringLiteral("/Projekty/ZAKAZKA-2023/Vykresy_A-Z@[`{/")};
    QRandomGenerator random(5);
    QStringList names = {QString(), QStringLiteral("/vol/projekt/"), QStringLiteral("/vol/projekt/a"),
                         QStringLiteral("/vol/projekt/A"), QString(u'\x00AD')};
    for (int i = 0; i < count; ++i) {
        QString name = starts.at(i % starts.size());
        const int length = int(random.bounded(24));
        for (int c = 0; c < length; ++c) {
            const char32_t ch = alphabet.at(random.bounded(int(alphabet.size())));
            name += ch == U'\xD800' ? QString(QChar(0xD800)) : QString::fromUcs4(&ch, 1);
        }
        names.append(name);
        if (i % 7 == 0)
            names.append(name.toUpper());
        if (i % 11 == 0)
            names.append(name);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    for (const QString &name : std::as_const(names))
        keyed.emplace_back(collator.sortKey(name.toCaseFolded()), name);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        const int byKey = a.first.compare(b.first);
        return byKey != 0 ? byKey < 0 : a.second < b.second;
    });
    QStringList expected;
    for (const auto &[key, name] : keyed)
        expected.append(name);
    const NameOrder order;
    QStringList byCompare = names;
    std::stable_sort(byCompare.begin(), byCompare.end(),
                     [&order](const QString &a, const QString &b) { return order.lessThan(a, b); });
    QCOMPARE(byCompare, expected);

    DrawingList list;
    list.addAll(QStringLiteral("/d"), names);
    list.toggleSorting();
    QCOMPARE(list.entries(), paths(expected));
}

void tst_DrawingList::sortingOffKeepsOrderAndAppends()
{
    DrawingListModel model;
    DrawingList &list = model.list();
    QSignalSpy sorting(&model, &DrawingListModel::sortingChanged);
    list.addAll(QStringLiteral("/d"), {QStringLiteral("c"), QStringLiteral("a")});
    list.toggleSorting();
    QVERIFY(list.isSorted());
    list.addAll(QStringLiteral("/d"), {QStringLiteral("b")});
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    list.toggleSorting();
    QVERIFY(!list.isSorted());
    list.addAll(QStringLiteral("/d"), {QStringLiteral("0")});
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("0")}));
    QCOMPARE(sorting.count(), 2);
    QCOMPARE(sorting.at(0).at(0).toBool(), true);
    QCOMPARE(sorting.at(1).at(0).toBool(), false);
}

void tst_DrawingList::batchWhileSortedMatchesOneByOne()
{
    // Random names with duplicates, mixed case and Czech letters, merged in
    // batches into a list that is already sorted.
    const QStringList alphabet = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("č"),
                                  QStringLiteral("ch"), QStringLiteral("H"), QStringLiteral("ř"), QStringLiteral("z")};
    QRandomGenerator random(42);
    const auto name = [&] {
        QString n;
        for (int i = random.bounded(1, 4); i > 0; --i)
            n += alphabet.at(random.bounded(int(alphabet.size())));
        return n;
    };
    DrawingList batched;
    DrawingList single;
    batched.toggleSorting();
    single.toggleSorting();
    QStringList all;
    for (int round = 0; round < 20; ++round) {
        QStringList batch;
        for (int i = random.bounded(0, 30); i > 0; --i)
            batch.append(name());
        batched.addAll(QStringLiteral("/d"), batch);
        for (const QString &n : batch)
            single.addSelected(QStringLiteral("/d"), {n});
        all += batch;
    }
    QVERIFY(batched.entries().size() > 100);
    QCOMPARE(batched.entries(), single.entries());
    DrawingList sortedAtOnce;
    sortedAtOnce.addAll(QStringLiteral("/d"), all);
    sortedAtOnce.toggleSorting();
    QCOMPARE(batched.entries(), sortedAtOnce.entries());
}

void tst_DrawingList::scanReplacesTheList()
{
    DrawingList list;
    list.addAll(QStringLiteral("/old"), {QStringLiteral("x.dwg")});
    list.replaceWithScan(QStringLiteral("/d"), {QStringLiteral("z.dwg"), QStringLiteral("a.dwg")});
    QCOMPARE(list.entries(), paths({QStringLiteral("z.dwg"), QStringLiteral("a.dwg")}));
    list.replaceWithScan(QStringLiteral("/empty"), {});
    QVERIFY(list.entries().isEmpty());
    QVERIFY(!list.saveAllowed());
}

void tst_DrawingList::updatesAreBatched()
{
    DrawingListModel model;
    DrawingList &list = model.list();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many.append(QString::number(i));
    list.addAll(QStringLiteral("/d"), many);
    QCOMPARE(inserted.count(), 1);
    list.toggleSorting();
    list.addAll(QStringLiteral("/d"), many);
    list.replaceWithScan(QStringLiteral("/d"), many);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 3);
    QCOMPARE(model.rowCount(), 1000);
    list.addSelected(QStringLiteral("/d"), {QStringLiteral("5a")});
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model.data(model.index(inserted.last().at(1).toInt())).toString(), p(QStringLiteral("5a")));
    list.removeCurrent(3);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 1000);

    // A copy is a value of its own: changing it tells the model nothing.
    DrawingList copy = list;
    copy.clearAll();
    copy.toggleSorting();
    QCOMPARE(reset.count(), 3);
    QCOMPARE(model.rowCount(), 1000);
}

void tst_DrawingList::addEntriesAddsAsAddAllDoes()
{
    const QStringList names = {QStringLiteral("č.dwg"), QStringLiteral("B.dwg"), QStringLiteral("a.dwg"),
                               QStringLiteral("B.dwg")};
    for (const bool sorted : {false, true}) {
        DrawingList byName;
        DrawingList byPath;
        for (DrawingList *list : {&byName, &byPath}) {
            list->addAll(QStringLiteral("/d"), {QStringLiteral("ch.dwg"), QStringLiteral("c.dwg")});
            if (sorted)
                list->toggleSorting();
        }
        byName.addAll(QStringLiteral("/d"), names);
        byPath.addEntries(paths(names));
        QCOMPARE(byPath.entries(), byName.entries());
        if (!sorted)
            QCOMPARE(byPath.entries().mid(2), paths(names));
    }
    DrawingList list;
    list.clearAll();
    list.addEntries({});
    QVERIFY2(list.saveAllowed(), "adding paths enables Save as \"Vše ->\" does, even none");
}

void tst_DrawingList::removeRowsAsOneChange()
{
    DrawingListModel model;
    DrawingList &list = model.list();
    list.addAll(QStringLiteral("/d"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                       QStringLiteral("b"), QStringLiteral("e")});
    list.clearAll();
    list.addAll(QStringLiteral("/d"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                       QStringLiteral("b"), QStringLiteral("e")});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Unordered, repeated and out of range: rows of the list as it was.
    list.removeRows({4, 1, 4, -1, 99, 3});
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(reset.count() + removed.count(), 1);
    QVERIFY(list.saveAllowed());

    list.clearAll();
    list.removeRows({});
    QVERIFY2(list.saveAllowed(), "removing nothing still enables Save, as \"<-\" does");
    QCOMPARE(reset.count() + removed.count(), 2);
}

QTEST_GUILESS_MAIN(tst_DrawingList)
#include "tst_drawinglist.moc"
