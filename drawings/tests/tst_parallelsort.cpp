#include "drawings/parallelsort.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

struct Item
{
    quint32 key;
    qsizetype position;

    friend bool operator==(const Item &, const Item &) = default;
};

// A total order, as every caller's: equal keys are told apart by position.
bool less(const Item &a, const Item &b)
{
    return a.key != b.key ? a.key < b.key : a.position < b.position;
}

} // namespace

class tst_ParallelSort final : public QObject
{
    Q_OBJECT

private slots:
    void matchesStableSort_data();
    void matchesStableSort();
};

void tst_ParallelSort::matchesStableSort_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<quint32>("keys");
    const auto row = [](qsizetype size, quint32 keys, const char *what) {
        QTest::addRow("%lld items, %s", qlonglong(size), what) << size << keys;
    };
    row(0, 1, "");
    row(1, 1, "");
    row(2, 2, "");
    row(1000, 100, "many equal keys");
    // One thread below ParallelSortFrom, two halves from there on, also
    // when they are not of one size.
    for (const qsizetype size : {ParallelSortFrom - 1, ParallelSortFrom, ParallelSortFrom + 1,
                                 2 * ParallelSortFrom + 3}) {
        row(size, quint32(size), "keys mostly apart");
        row(size, 64, "many equal keys");
    }
}

void tst_ParallelSort::matchesStableSort()
{
    QFETCH(qsizetype, size);
    QFETCH(quint32, keys);
    if (size >= ParallelSortFrom && std::thread::hardware_concurrency() < 2)
        qInfo("One core only: the range is sorted on one thread.");
    QRandomGenerator random(quint32(size) ^ keys);
    std::vector<Item> items(size_t(size), Item{});
    for (qsizetype i = 0; i < size; ++i)
        items[size_t(i)] = {random.bounded(keys), i};
    std::vector<Item> plain = items;
    std::stable_sort(plain.begin(), plain.end(), less);
    parallelSort(items.begin(), items.end(), less);
    const auto mismatch = std::mismatch(items.cbegin(), items.cend(), plain.cbegin());
    QVERIFY2(mismatch.first == items.cend(),
             qPrintable(QStringLiteral("first difference at %1").arg(mismatch.first - items.cbegin())));
}

QTEST_GUILESS_MAIN(tst_ParallelSort)
#include "tst_parallelsort.moc"
