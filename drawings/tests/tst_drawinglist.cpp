#include "drawings/drawinglist.h"
#include "drawings/drawinglistobserver.h"
#include "drawings/nameorder.h"
#include "drawings/pathjoin.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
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

QStringList paths(const QString &folder, const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result.append(joinPath(folder, name));
    return result;
}

// Counts what a view would hear.
class CountingObserver final : public DrawingListObserver
{
public:
    int changes = 0;

private:
    void aboutToInsert(qsizetype, qsizetype) override {}
    void inserted() override { ++changes; }
    void aboutToRemove(qsizetype) override {}
    void removed() override { ++changes; }
    void aboutToReplace() override {}
    void replaced() override { ++changes; }
    void sortingBecame(bool) override { ++changes; }
};

} // namespace

class tst_DrawingList final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsEmptyAndUnsorted();
    void pathJoinKeepsEverySeparator_data();
    void pathJoinKeepsEverySeparator();
    void addKeepsOrderAndDuplicates();
    void removeRowAndRows();
    void oneOrderForEveryWayOfAdding_data();
    void oneOrderForEveryWayOfAdding();
    void orderIsTheCollatorsKeyOrder_data();
    void orderIsTheCollatorsKeyOrder();
    void sortingOffKeepsOrderAndAppends();
    void batchWhileSortedMatchesOneByOne();
    void replaceTakesTheGivenPaths();
    void copyIsNobodysView();
};

void tst_DrawingList::initTestCase()
{
    // The sorted mode follows the user's locale; the tests pin it to Czech.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
}

void tst_DrawingList::startsEmptyAndUnsorted()
{
    DrawingList list;
    QVERIFY(list.entries().isEmpty());
    QVERIFY(!list.isSorted());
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

void tst_DrawingList::addKeepsOrderAndDuplicates()
{
    DrawingList list;
    list.add(paths({QStringLiteral("b.dwg"), QStringLiteral("a.dwg")}));
    list.add(paths(QStringLiteral("/e"), {QStringLiteral("b.dwg")}));
    list.add(paths({QStringLiteral("b.dwg")}));
    list.add({});
    QCOMPARE(list.entries(), QStringList({p(QStringLiteral("b.dwg")), p(QStringLiteral("a.dwg")),
                                          joinPath(QStringLiteral("/e"), QStringLiteral("b.dwg")),
                                          p(QStringLiteral("b.dwg"))}));
}

void tst_DrawingList::removeRowAndRows()
{
    DrawingList list;
    list.add(paths({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    list.removeRow(1);
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("c")}));
    list.removeRow(5);
    list.removeRow(2);
    list.removeRow(-1);
    QCOMPARE(list.entries().size(), 2);
    list.removeRow(0);
    list.removeRow(0);
    QVERIFY(list.entries().isEmpty());

    list.add(paths({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("b"),
                    QStringLiteral("e")}));
    // Unordered, repeated and out of range: rows of the list as it was.
    list.removeRows({4, 1, 4, -1, 99, 3});
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("c")}));
    list.removeRows({});
    list.removeRows({2, -1});
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("c")}));
    list.clear();
    QVERIFY(list.entries().isEmpty());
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
    QTest::newRow("Czech: ch after h")
        << czech
        << QStringList{QStringLiteral("ch.dwg"), QStringLiteral("i.dwg"), QStringLiteral("h.dwg"), QStringLiteral("c.dwg")}
        << QStringList{QStringLiteral("c.dwg"), QStringLiteral("h.dwg"), QStringLiteral("ch.dwg"), QStringLiteral("i.dwg")};
    QTest::newRow("Czech: č right after c")
        << czech << QStringList{QStringLiteral("d.dwg"), QStringLiteral("čap.dwg"), QStringLiteral("cz.dwg")}
        << QStringList{QStringLiteral("cz.dwg"), QStringLiteral("čap.dwg"), QStringLiteral("d.dwg")};
    QTest::newRow("Czech: case ignored, ties fixed")
        << czech
        << QStringList{QStringLiteral("b.dwg"), QStringLiteral("a.DWG"), QStringLiteral("A.dwg"),
                       QStringLiteral("a.dwg"), QStringLiteral("B.dwg")}
        << QStringList{QStringLiteral("A.dwg"), QStringLiteral("a.DWG"), QStringLiteral("a.dwg"),
                       QStringLiteral("B.dwg"), QStringLiteral("b.dwg")};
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

    // Sorting an existing list, adding one by one, merging a batch in and
    // replacing the list while sorted must all give the one order.
    DrawingList toggled;
    toggled.add(paths(names));
    toggled.toggleSorting();
    if (!sorted.isEmpty())
        QCOMPARE(toggled.entries(), paths(sorted));

    DrawingList oneByOne;
    oneByOne.toggleSorting();
    for (const QString &name : names)
        oneByOne.add({p(name)});
    QCOMPARE(oneByOne.entries(), toggled.entries());

    // Half added one by one, the other half merged in as a batch.
    DrawingList merged;
    merged.toggleSorting();
    for (const QString &name : names.mid(0, names.size() / 2))
        merged.add({p(name)});
    merged.add(paths(names.mid(names.size() / 2)));
    QCOMPARE(merged.entries(), toggled.entries());

    DrawingList replaced;
    replaced.toggleSorting();
    replaced.replace(paths(names));
    QCOMPARE(replaced.entries(), toggled.entries());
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
    list.add(paths(names));
    list.toggleSorting();
    QCOMPARE(list.entries(), paths(expected));
}

void tst_DrawingList::sortingOffKeepsOrderAndAppends()
{
    DrawingList list;
    list.add(paths({QStringLiteral("c"), QStringLiteral("a")}));
    list.toggleSorting();
    QVERIFY(list.isSorted());
    list.add(paths({QStringLiteral("b")}));
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    list.toggleSorting();
    QVERIFY(!list.isSorted());
    list.add(paths({QStringLiteral("0")}));
    QCOMPARE(list.entries(), paths({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("0")}));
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
        batched.add(paths(batch));
        for (const QString &n : batch)
            single.add({p(n)});
        all += batch;
    }
    QVERIFY(batched.entries().size() > 100);
    QCOMPARE(batched.entries(), single.entries());
    DrawingList sortedAtOnce;
    sortedAtOnce.add(paths(all));
    sortedAtOnce.toggleSorting();
    QCOMPARE(batched.entries(), sortedAtOnce.entries());
}

void tst_DrawingList::replaceTakesTheGivenPaths()
{
    DrawingList list;
    list.add(paths(QStringLiteral("/old"), {QStringLiteral("x.dwg")}));
    list.replace(paths({QStringLiteral("z.dwg"), QStringLiteral("a.dwg")}));
    QCOMPARE(list.entries(), paths({QStringLiteral("z.dwg"), QStringLiteral("a.dwg")}));
    list.replace({});
    QVERIFY(list.entries().isEmpty());
}

void tst_DrawingList::copyIsNobodysView()
{
    DrawingList list;
    CountingObserver view;
    list.setObserver(&view);
    list.add(paths({QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(view.changes, 1);
    // A copy is a value of its own: changing it tells the view nothing.
    DrawingList copy = list;
    copy.clear();
    copy.toggleSorting();
    QCOMPARE(view.changes, 1);
    QCOMPARE(list.entries(), paths({QStringLiteral("b"), QStringLiteral("a")}));
}

QTEST_GUILESS_MAIN(tst_DrawingList)
#include "tst_drawinglist.moc"
