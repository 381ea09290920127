#include "drawings/drawingsizes.h"
#include "script/scriptparts.h"
#include "script/scriptparts_p.h"
#include "testsupport/partcheck.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

qint64 totalOf(const QList<qsizetype> &rows, const QList<qint64> &sizes)
{
    return std::accumulate(rows.cbegin(), rows.cend(), qint64(0),
                           [&sizes](qint64 total, qsizetype row) { return total + sizes.at(row); });
}

} // namespace

class tst_ScriptParts final : public QObject
{
    Q_OBJECT

private slots:
    void balancedParts_data();
    void balancedParts();
    void consecutiveParts_data();
    void consecutiveParts();
    void partFileName_data();
    void partFileName();
    void partsReadBackAsTheList_data();
    void partsReadBackAsTheList();
    void refusedListWritesNoPart();
    void failedPartStopsTheSave();
    void staleParts_data();
    void staleParts();
    void setBeingWrittenIsLeftAlone();
};

void tst_ScriptParts::balancedParts_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<qsizetype>("parts");
    // Empty: only the promises are checked (random sizes).
    QTest::addColumn<PartRows>("expected");

    QTest::newRow("one part") << QList<qint64>{ 5, 3, 9 } << qsizetype(1) << PartRows{ { 0, 1, 2 } };
    QTest::newRow("as many parts as drawings")
        << QList<qint64>{ 5, 3, 9 } << qsizetype(3) << PartRows{ { 2 }, { 0 }, { 1 } };
    // 7, 6, 5 each to a part; then 4 to the 5, 3 to the 6, 2 to the 7 ...
    QTest::newRow("largest first into the lightest, list order kept")
        << QList<qint64>{ 1000, 2000, 3000, 4000, 5000, 6000, 7000 } << qsizetype(3)
        << PartRows{ { 0, 1, 6 }, { 2, 5 }, { 3, 4 } };
    // Missing drawings count 0: a tie goes to the part with fewer drawings,
    // so none stays empty and they are shared out by number.
    QTest::newRow("all missing") << QList<qint64>{ 0, 0, 0, 0, 0 } << qsizetype(2)
                                 << PartRows{ { 0, 2, 4 }, { 1, 3 } };
    QTest::newRow("missing ones still fill the empty parts")
        << QList<qint64>{ 0, 0, 10 } << qsizetype(3) << PartRows{ { 2 }, { 0 }, { 1 } };
    QTest::newRow("one giant against many small")
        << QList<qint64>{ 1, 1, 100, 1, 1 } << qsizetype(2) << PartRows{ { 2 }, { 0, 1, 3, 4 } };
    QTest::newRow("equal sizes") << QList<qint64>{ 4, 4, 4, 4, 4, 4 } << qsizetype(4)
                                 << PartRows{ { 0, 4 }, { 1, 5 }, { 2 }, { 3 } };
    // Sizes far beyond 32 bits: DWG files of several gigabytes exist.
    QTest::newRow("large files") << QList<qint64>{ 5'000'000'000, 3'000'000'000, 2'500'000'000 }
                                 << qsizetype(2) << PartRows{ { 0 }, { 1, 2 } };

    QRandomGenerator random(20240611);
    for (const qsizetype parts : { 2, 7, 8, 64 }) {
        QList<qint64> sizes;
        for (int i = 0; i < 1000; ++i)
            sizes.append(i % 13 == 0 ? 0 : qint64(random.bounded(50'000'000)));
        QTest::addRow("1000 random sizes into %lld", qlonglong(parts)) << sizes << parts << PartRows();
    }
}

void tst_ScriptParts::balancedParts()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(qsizetype, parts);
    QFETCH(PartRows, expected);

    const PartRows rows = ::balancedParts(sizes, parts);
    if (!expected.isEmpty())
        QCOMPARE(rows, expected);
    QCOMPARE(rows.size(), parts);
    QList<qsizetype> every;
    for (const QList<qsizetype> &part : rows) {
        QVERIFY(!part.isEmpty());
        QVERIFY(std::is_sorted(part.cbegin(), part.cend()));
        every += part;
    }
    std::sort(every.begin(), every.end());
    QList<qsizetype> all(sizes.size());
    std::iota(all.begin(), all.end(), 0);
    QCOMPARE(every, all);
    // The promise: every total within the largest size of every other.
    QList<qint64> totals;
    for (const QList<qsizetype> &part : rows)
        totals.append(totalOf(part, sizes));
    const auto [lightest, heaviest] = std::minmax_element(totals.cbegin(), totals.cend());
    QVERIFY2(*heaviest - *lightest <= *std::max_element(sizes.cbegin(), sizes.cend()),
             qPrintable(u"totals from %1 to %2"_s.arg(*lightest).arg(*heaviest)));
}

void tst_ScriptParts::consecutiveParts_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("perPart");
    QTest::addColumn<PartRows>("expected");

    QTest::newRow("last part shorter") << qsizetype(7) << qsizetype(3) << PartRows{ { 0, 1, 2 }, { 3, 4, 5 }, { 6 } };
    QTest::newRow("parts of equal length") << qsizetype(6) << qsizetype(3) << PartRows{ { 0, 1, 2 }, { 3, 4, 5 } };
    QTest::newRow("fewer drawings than a part takes") << qsizetype(2) << qsizetype(5) << PartRows{ { 0, 1 } };
    QTest::newRow("one drawing a part") << qsizetype(3) << qsizetype(1) << PartRows{ { 0 }, { 1 }, { 2 } };
    QTest::newRow("no drawing, no part") << qsizetype(0) << qsizetype(4) << PartRows();
}

void tst_ScriptParts::consecutiveParts()
{
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, perPart);
    QFETCH(PartRows, expected);

    QCOMPARE(::consecutiveParts(count, perPart), expected);
}

void tst_ScriptParts::partFileName_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<qsizetype>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("script") << u"CISTI.scr"_s << qsizetype(1) << u"CISTI-1.scr"_s;
    QTest::newRow("in a folder, two digits") << u"/p/noc/CISTI.scr"_s << qsizetype(12) << u"/p/noc/CISTI-12.scr"_s;
    QTest::newRow("last dot only") << u"noc.2024.scr"_s << qsizetype(3) << u"noc.2024-3.scr"_s;
    QTest::newRow("no extension") << u"CISTI"_s << qsizetype(2) << u"CISTI-2"_s;
    // A dot in a folder's name is none of the file name's.
    QTest::newRow("dot in the folder only") << u"/p/v1.0/CISTI"_s << qsizetype(2) << u"/p/v1.0/CISTI-2"_s;
    QTest::newRow("hidden name") << u"/p/.scr"_s << qsizetype(1) << u"/p/.scr-1"_s;
    QTest::newRow("name ending in a dot") << u"CISTI."_s << qsizetype(1) << u"CISTI-1."_s;
#ifdef Q_OS_WIN
    QTest::newRow("Windows folder with a dot") << u"C:\\v1.0\\CISTI"_s << qsizetype(2) << u"C:\\v1.0\\CISTI-2"_s;
    QTest::newRow("drive-relative") << u"C:.scr"_s << qsizetype(1) << u"C:.scr-1"_s;
#else
    // A backslash is part of a name on POSIX.
    QTest::newRow("backslash in a name") << u"/p/a\\b.c"_s << qsizetype(1) << u"/p/a\\b-1.c"_s;
#endif
}

void tst_ScriptParts::partFileName()
{
    QFETCH(QString, target);
    QFETCH(qsizetype, number);
    QFETCH(QString, expected);

    QCOMPARE(::partFileName(target, number), expected);
}

void tst_ScriptParts::partsReadBackAsTheList_data()
{
    QTest::addColumn<bool>("balanced");
    QTest::addColumn<qsizetype>("number");
    QTest::addColumn<int>("expectedParts");

    QTest::newRow("split into 1") << true << qsizetype(1) << 1;
    QTest::newRow("split into 3") << true << qsizetype(3) << 3;
    QTest::newRow("split into as many as drawings") << true << qsizetype(9) << 9;
    QTest::newRow("4 a script") << false << qsizetype(4) << 3;
    QTest::newRow("more a script than drawings") << false << qsizetype(20) << 1;
}

void tst_ScriptParts::partsReadBackAsTheList()
{
    QFETCH(bool, balanced);
    QFETCH(qsizetype, number);
    QFETCH(int, expectedParts);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto at = [&dir](const QString &name) { return QDir::toNativeSeparators(dir.filePath(name)); };
    QStringList list;
    for (const auto &[name, size] : std::initializer_list<std::pair<QString, qint64>>{
             { u"v/a.dwg"_s, 900 }, { u"v/výkres č. 2.dwg"_s, 120 }, { u"w/b.dwg"_s, 4000 },
             { u"v/c.DWG"_s, 0 }, { u"w/d.dwg"_s, 2500 }, { u"v/e.dwg"_s, 3100 } }) {
        QVERIFY(writeFileOfSize(at(name), size));
        list.append(at(name));
    }
    // What a night meets too: a drawing gone, a folder named like one, and
    // a drawing listed twice (cleaned twice, so written twice).
    QVERIFY(QDir().mkpath(at(u"v/folder.dwg"_s)));
    list.insert(2, at(u"v/gone.dwg"_s));
    list.insert(4, at(u"v/folder.dwg"_s));
    list.append(at(u"w/b.dwg"_s));
    QCOMPARE(list.size(), 9);

    const PartRows parts = balanced ? ::balancedParts(drawingSizes(list), number)
                                    : ::consecutiveParts(list.size(), number);
    const QString target = at(u"out/CISTI.scr"_s);
    QVERIFY(QDir().mkpath(at(u"out"_s)));
    const SavedParts saved = saveParts(target, list, parts);
    QVERIFY(!saved.refusal);
    QCOMPARE(saved.failure.error(), 0);
    QCOMPARE(saved.written.size(), expectedParts);
    QStringList names;
    for (int part = 1; part <= expectedParts; ++part)
        names.append(u"CISTI-%1.scr"_s.arg(part));
    QCOMPARE(QDir(at(u"out"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::LocaleAware),
             names);
    const QString problem = partsProblem(saved.written, list, balanced);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (!balanced) {
        // Cut in the list's order: the parts one after the other are the list.
        QStringList joined;
        for (const QList<qsizetype> &part : parts) {
            for (const qsizetype row : part)
                joined.append(list.at(row));
        }
        QCOMPARE(joined, list);
    }
}

void tst_ScriptParts::refusedListWritesNoPart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"CISTI.scr"_s);
    // The refused drawing falls into the last part: the first must not be
    // written before it is found.
    const QStringList list{ dir.filePath(u"a.dwg"_s), dir.filePath(u"b.dwg"_s), dir.filePath(u"c\n.dwg"_s) };
    const SavedParts saved = saveParts(target, list, ::consecutiveParts(list.size(), 1));
    QVERIFY(saved.refusal);
    QCOMPARE(saved.refusal->row, 2);
    QCOMPARE(saved.refusal->reason, ScriptRefusal::Reason::BreaksTheCommand);
    QVERIFY(saved.failure.ok());
    QVERIFY(saved.written.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_ScriptParts::failedPartStopsTheSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"CISTI.scr"_s);
    // Part 2's name is taken by a folder: it can't be replaced by a script.
    QVERIFY(QDir(dir.path()).mkdir(u"CISTI-2.scr"_s));
    QFile old(dir.filePath(u"CISTI-3.scr"_s));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("left from before");
    old.close();
    const QStringList list{ dir.filePath(u"a.dwg"_s), dir.filePath(u"b.dwg"_s), dir.filePath(u"c.dwg"_s) };

    const WrittenParts written = writeParts(target, list, ::consecutiveParts(list.size(), 1));
    QVERIFY(!written.saved.refusal);
    QCOMPARE(written.saved.failure.path(), dir.filePath(u"CISTI-2.scr"_s));
    QVERIFY(written.saved.failure.error() != 0);
    QCOMPARE(written.saved.written, QStringList{ dir.filePath(u"CISTI-1.scr"_s) });
    QCOMPARE(fileContent(dir.filePath(u"CISTI-1.scr"_s)), scriptOf({ list.first() }));
    // Neither is the rest written, nor an earlier run's part touched.
    QCOMPARE(fileContent(dir.filePath(u"CISTI-3.scr"_s)), QByteArray("left from before"));
    QVERIFY(written.stale.isEmpty());
}

void tst_ScriptParts::staleParts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    QTest::newRow("script this program wrote") << u"script"_s << true;
    QTest::newRow("script of no drawing") << u"empty script"_s << true;
    QTest::newRow("text file") << u"text"_s << false;
    QTest::newRow("empty file") << u"empty"_s << false;
    QTest::newRow("list file") << u"list"_s << false;
    QTest::newRow("script of another shape") << u"foreign script"_s << false;
    QTest::newRow("folder") << u"folder"_s << false;
#ifndef Q_OS_WIN
    QTest::newRow("link to a script") << u"link"_s << false;
    QTest::newRow("link to nothing") << u"dangling link"_s << false;
    // Looked at without waiting for a writer that never comes.
    QTest::newRow("FIFO") << u"fifo"_s << false;
#endif
}

void tst_ScriptParts::staleParts()
{
    QFETCH(QString, kind);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto at = [&dir](const QString &name) { return dir.filePath(name); };
    const QByteArray script = scriptOf({ at(u"a.dwg"_s) });
    const auto write = [](const QString &path, const QByteArray &content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    // An earlier run left parts 1 to 6, and a part 8 after a gap; this one
    // wrote 2. Part 4 is the file of the row's kind.
    for (const int part : { 1, 2, 3, 5, 6, 8 })
        QVERIFY(write(at(u"CISTI-%1.scr"_s.arg(part)), script));
    const QString fourth = at(u"CISTI-4.scr"_s);
    if (kind == u"script"_s)
        QVERIFY(write(fourth, script));
    else if (kind == u"empty script"_s)
        QVERIFY(write(fourth, scriptOf({})));
    else if (kind == u"text"_s)
        QVERIFY(write(fourth, "filedia is how it starts, but this is a note\r\n"));
    else if (kind == u"empty"_s)
        QVERIFY(write(fourth, QByteArray()));
    else if (kind == u"list"_s)
        QVERIFY(write(fourth, QFile::encodeName(at(u"a.dwg"_s)) + '\n'));
    else if (kind == u"foreign script"_s)
        QVERIFY(write(fourth, "filedia\r\n0\r\n_open\r\n\"a.dwg\"\r\n_qsave\r\nfiledia\r\n1"));
    else if (kind == u"folder"_s)
        QVERIFY(QDir(dir.path()).mkdir(u"CISTI-4.scr"_s));
    else if (kind == u"link"_s)
        QVERIFY(QFile::link(at(u"CISTI-1.scr"_s), fourth));
    else if (kind == u"dangling link"_s)
        QVERIFY(QFile::link(at(u"nowhere.scr"_s), fourth));
#ifndef Q_OS_WIN
    else if (kind == u"fifo"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(fourth).constData(), 0600), 0);
#endif

    const QList<StalePart> stale = removeStaleParts(at(u"CISTI.scr"_s), 2);
    QStringList seen;
    for (const StalePart &part : stale) {
        const bool isFourth = part.fileName == fourth;
        seen.append(QFileInfo(part.fileName).fileName());
        QCOMPARE(part.fate, isFourth && !removed ? StalePart::Fate::Foreign : StalePart::Fate::Removed);
        QCOMPARE(part.osError, 0);
    }
    // Up to the gap, in the numbers' order; what was written stays.
    QCOMPARE(seen, (QStringList{ u"CISTI-3.scr"_s, u"CISTI-4.scr"_s, u"CISTI-5.scr"_s, u"CISTI-6.scr"_s }));
    QStringList left{ u"CISTI-1.scr"_s, u"CISTI-2.scr"_s, u"CISTI-8.scr"_s };
    if (!removed)
        left.insert(2, u"CISTI-4.scr"_s);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name),
             left);
    // A link goes, if at all, never with the file it leads to.
    QVERIFY(QFileInfo::exists(at(u"CISTI-1.scr"_s)));
}

// Two runs on one target at once would leave a set mixed from both, or the
// second would remove the first's fresh parts: the second writes nothing.
void tst_ScriptParts::setBeingWrittenIsLeftAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"NOC.scr"_s);
    const QStringList list{ dir.filePath(u"a.dwg"_s), dir.filePath(u"b.dwg"_s), dir.filePath(u"c.dwg"_s) };
    const QByteArray first = scriptOf({ list.first() });
    for (const int part : { 1, 2, 3 })
        QVERIFY(writeFile(dir.filePath(u"NOC-%1.scr"_s.arg(part)), first));
    const QStringList before = entriesOf(dir.path());
    {
        const PartSetLock otherRun(target);
        QVERIFY(!otherRun.isBusy());
        const WrittenParts written = writeParts(target, list, ::consecutiveParts(list.size(), 2));
        QVERIFY(written.saved.busy);
        QVERIFY(!written.saved.ok());
        QVERIFY(written.saved.written.isEmpty());
        QVERIFY(written.stale.isEmpty());
        QCOMPARE(fileContent(dir.filePath(u"NOC-3.scr"_s)), first);
    }
    QCOMPARE(entriesOf(dir.path()), before);

    // Once the other run is done, the set is written, and no lock is left.
    const WrittenParts written = writeParts(target, list, ::consecutiveParts(list.size(), 2));
    QVERIFY(written.saved.ok());
    QCOMPARE(written.stale.size(), 1);
    QCOMPARE(written.stale.first().fate, StalePart::Fate::Removed);
    QCOMPARE(entriesOf(dir.path()), (QStringList{ u"NOC-1.scr"_s, u"NOC-2.scr"_s }));
}

QTEST_GUILESS_MAIN(tst_ScriptParts)
#include "tst_scriptparts.moc"
