#include "drawings/durationparts.h"
#include "drawings/runoutcome.h"
#include "testsupport/nightrun.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using State = RunOutcome::State;

QString codeOf(State state)
{
    switch (state) {
    case State::Saved: return u"S"_s;
    case State::SavedOutOfOrder: return u"O"_s;
    case State::NotSaved: return u"N"_s;
    case State::InUse: return u"U"_s;
    case State::Missing: return u"M"_s;
    case State::InTheFuture: return u"F"_s;
    }
    return u"?"_s;
}

// The states as their codes: S saved, O saved out of order, N not saved,
// U in use, M missing, F modified in the future.
QString codes(const RunOutcome &outcome)
{
    QStringList states;
    for (const State state : outcome.states())
        states.append(codeOf(state));
    return states.join(u' ');
}

// "first +10 s, last +30 s, 10000 ms each", the times relative to start.
QString saves(const RunOutcome &outcome, const QDateTime &start)
{
    if (!outcome.firstSave().isValid())
        return QString();
    const auto offset = [&start](const QDateTime &moment) {
        return QString::number(double(start.msecsTo(moment)) / 1000);
    };
    QString text = u"first %1 s, last %2 s"_s.arg(offset(outcome.firstSave()), offset(outcome.lastSave()));
    if (const std::optional<qint64> each = outcome.millisecondsPerDrawing())
        text += u", %1 ms each"_s.arg(*each);
    return text;
}

} // namespace

class tst_RunOutcome final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void classified_data();
    void classified();
    void startMovedWithoutLookingAgain();
    void longListLookedAtOnTwoThreads();
    void nightRunFixture();
    void durationCutIntoUnits_data();
    void durationCutIntoUnits();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    const QDateTime m_start = QDateTime(QDate(2026, 12, 15), QTime(22, 0));
};

void tst_RunOutcome::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_RunOutcome::classified_data()
{
    // Each drawing: its modification time in seconds from the run's start,
    // "locked" after it for a lock file beside it; or "missing", or
    // "folder" for a folder named like a drawing.
    QTest::addColumn<QStringList>("drawings");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("saves");

    QTest::newRow("all saved, in order") << QStringList{u"10"_s, u"20"_s, u"30"_s} << u"S S S"_s << -1
                                         << u"first 10 s, last 30 s, 10000 ms each"_s;
    QTest::newRow("stopped after the second") << QStringList{u"10"_s, u"25"_s, u"-3600"_s, u"-60"_s}
                                              << u"S S N N"_s << 2 << u"first 10 s, last 25 s, 15000 ms each"_s;
    QTest::newRow("nothing saved") << QStringList{u"-60"_s, u"-60"_s} << u"N N"_s << 0 << QString();
    QTest::newRow("went past a failure") << QStringList{u"10"_s, u"-60"_s, u"30"_s, u"40"_s} << u"S N O O"_s << -1
                                         << u"first 10 s, last 40 s, 10000 ms each"_s;
    QTest::newRow("past a missing drawing, then stopped")
        << QStringList{u"10"_s, u"missing"_s, u"30"_s, u"-60"_s} << u"S M O N"_s << 3
        << u"first 10 s, last 30 s, 10000 ms each"_s;
    QTest::newRow("stopped at a locked drawing") << QStringList{u"10"_s, u"-60 locked"_s, u"-60"_s}
                                                 << u"S U N"_s << 1 << u"first 10 s, last 10 s"_s;
    // Saved by the run all the same; the lock is told beside it.
    QTest::newRow("saved with a lock file beside it") << QStringList{u"10 locked"_s} << u"S"_s << -1
                                                      << u"first 10 s, last 10 s"_s;
    QTest::newRow("a folder named like a drawing") << QStringList{u"folder"_s, u"5"_s} << u"M O"_s << -1
                                                   << u"first 5 s, last 5 s"_s;
    // Saves this close before the start are a file system's 2-second steps.
    QTest::newRow("2 s before the start, in 2-second steps") << QStringList{u"-2"_s, u"0"_s} << u"S S"_s << -1
                                                             << u"first -2 s, last 0 s, 2000 ms each"_s;
    QTest::newRow("just over 2 s before the start") << QStringList{u"-2.001"_s, u"1"_s} << u"N O"_s << -1
                                                    << u"first 1 s, last 1 s"_s;
    // A file system that keeps finer times tells these apart: a drawing
    // copied just before the listing was not saved by any run.
    QTest::newRow("1.5 s before the start, in finer times") << QStringList{u"-1.5"_s, u"0"_s} << u"N O"_s << -1
                                                            << u"first 0 s, last 0 s"_s;
    QTest::newRow("an odd second before the start") << QStringList{u"-1"_s, u"0"_s} << u"N O"_s << -1
                                                    << u"first 0 s, last 0 s"_s;
    // A clock set wrong spoils neither the saves nor their span.
    QTest::newRow("modified in the future") << QStringList{u"10"_s, u"future"_s, u"30"_s} << u"S F O"_s << -1
                                            << u"first 10 s, last 30 s, 10000 ms each"_s;
    // The drawings' order is the script's, not the order of their times.
    QTest::newRow("saves out of time order") << QStringList{u"30"_s, u"10"_s, u"20"_s} << u"S S S"_s << -1
                                             << u"first 10 s, last 30 s, 10000 ms each"_s;
    // The drawings the run failed on took their turn as well.
    QTest::newRow("time shared with a drawing not saved")
        << QStringList{u"-60"_s, u"100"_s, u"-60"_s, u"-60"_s, u"400"_s, u"-60"_s} << u"N O N N O N"_s << 5
        << u"first 100 s, last 400 s, 100000 ms each"_s;
    QTest::newRow("no drawing") << QStringList() << QString() << -1 << QString();
}

void tst_RunOutcome::classified()
{
    QFETCH(QStringList, drawings);
    QFETCH(QString, states);
    QFETCH(int, stop);
    QFETCH(QString, saves);

    QStringList entries;
    for (qsizetype row = 0; row < drawings.size(); ++row) {
        const QString entry = QDir::toNativeSeparators(m_dir->filePath(u"%1.dwg"_s.arg(row)));
        entries.append(entry);
        const QStringList described = drawings.at(row).split(u' ');
        if (described.first() == u"missing"_s)
            continue;
        if (described.first() == u"folder"_s) {
            QVERIFY(QDir().mkdir(entry));
            continue;
        }
        QVERIFY(writeFile(entry, "AC1032"));
        const QDateTime modified = described.first() == u"future"_s
            ? QDateTime::currentDateTime().addDays(1)
            : m_start.addMSecs(qint64(described.first().toDouble() * 1000));
        QVERIFY(setModified(entry, modified));
        if (described.contains(u"locked"_s))
            QVERIFY(writeFile(m_dir->filePath(u"%1.dwl"_s.arg(row)), "jnovak\r\nPC-042\r\n"));
    }

    const RunOutcome outcome(entries, traceDrawings(entries), m_start);
    QCOMPARE(codes(outcome), states);
    QCOMPARE(outcome.stopRow().value_or(-1), stop);
    QCOMPARE(::saves(outcome, m_start), saves);

    QStringList left;
    const QStringList codeList = states.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype row = 0; row < codeList.size(); ++row) {
        if (codeList.at(row) != u"S"_s && codeList.at(row) != u"O"_s)
            left.append(entries.at(row));
    }
    QCOMPARE(outcome.remainder(), left);
    QCOMPARE(outcome.savedCount(), entries.size() - left.size());
    QCOMPARE(outcome.allSaved(), left.isEmpty());
    for (qsizetype row = 0; row < drawings.size(); ++row)
        QCOMPARE(outcome.traces().at(row).lock.exists(), drawings.at(row).contains(u"locked"_s));
}

// A script saved at noon and run at night: the user moves the start, and
// the same traces are told again. The disk is not looked at a second time.
void tst_RunOutcome::startMovedWithoutLookingAgain()
{
    QStringList entries;
    for (int hour : {13, 22, 23}) {
        entries.append(QDir::toNativeSeparators(m_dir->filePath(u"%1.dwg"_s.arg(hour))));
        QVERIFY(writeFile(entries.last(), "AC1032"));
        QVERIFY(setModified(entries.last(), QDateTime(QDate(2026, 12, 15), QTime(hour, 0))));
    }
    RunOutcome outcome(entries, traceDrawings(entries), QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    QCOMPARE(codes(outcome), u"S S S"_s);
    for (const QString &entry : std::as_const(entries))
        QVERIFY(QFile::remove(entry));

    outcome.setRunStart(QDateTime(QDate(2026, 12, 15), QTime(21, 59)));
    QCOMPARE(codes(outcome), u"N O O"_s);
    QCOMPARE(outcome.remainder(), QStringList{entries.first()});
    QCOMPARE(outcome.stopRow(), std::nullopt);
    QCOMPARE(outcome.firstSave(), QDateTime(QDate(2026, 12, 15), QTime(22, 0)));
    QCOMPARE(outcome.millisecondsPerDrawing(), 3'600'000);

    outcome.setRunStart(QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    QCOMPARE(codes(outcome), u"N N N"_s);
    QCOMPARE(outcome.stopRow(), 0);
    QVERIFY(!outcome.firstSave().isValid());
    QCOMPARE(outcome.millisecondsPerDrawing(), std::nullopt);
}

// Long lists are looked at in slices on threads while another finds the lock
// files: every row must still be told by its own drawing, lock files
// included, on either side of each cut.
void tst_RunOutcome::longListLookedAtOnTwoThreads()
{
    constexpr int Count = 6000;
    QStringList entries;
    QString expected;
    for (int row = 0; row < Count; ++row) {
        entries.append(QDir::toNativeSeparators(m_dir->filePath(u"%1.dwg"_s.arg(row))));
        // Saved but for every seventh, which the run failed on; every 1000th
        // is locked, every 1500th missing.
        const bool missing = row % 1500 == 700;
        const bool saved = row % 7 != 3;
        const bool locked = row % 1000 == 999;
        if (!missing) {
            QVERIFY(writeFile(entries.last(), "AC1032"));
            QVERIFY(setModified(entries.last(), m_start.addSecs(saved ? row : -60)));
        }
        if (locked)
            QVERIFY(writeFile(m_dir->filePath(u"%1.dwl"_s.arg(row)), "jnovak"));
        const QString code = missing ? u"M"_s : !saved ? (locked ? u"U"_s : u"N"_s) : row < 3 ? u"S"_s : u"O"_s;
        expected += (row == 0 ? QString() : u" "_s) + code;
    }
    const RunOutcome outcome(entries, traceDrawings(entries), m_start);
    QCOMPARE(codes(outcome), expected);
    for (int row = 999; row < Count; row += 1000) {
        QCOMPARE(outcome.traces().at(row).lock.holder.user, u"jnovak"_s);
        QVERIFY(!outcome.traces().at(row - 1).lock.exists());
    }
}

// The fixture the command line's and the window's tests share is what it
// says it is.
void tst_RunOutcome::nightRunFixture()
{
    const NightRun run = NightRun::create(m_dir->filePath(u"night"_s));
    QVERIFY(!run.script.isEmpty());
    QCOMPARE(QFileInfo(run.script).lastModified(), run.start);
    const RunOutcome outcome(run.drawings, traceDrawings(run.drawings), run.start);
    QCOMPARE(codes(outcome), u"S S S N O M U N"_s);
    QCOMPARE(outcome.stopRow(), 5);
    QCOMPARE(outcome.remainder(), (QStringList{run.drawing(4), run.drawing(6), run.drawing(7), run.drawing(8)}));
    QCOMPARE(::saves(outcome, run.start), u"first 40 s, last 200 s, 40000 ms each"_s);
    const DrawingLock &lock = outcome.traces().at(6).lock;
    QCOMPARE(lock.path, QDir::toNativeSeparators(run.folder + u"/07.dwl"_s));
    QCOMPARE(lock.holder.user, u"jnovak"_s);
    QCOMPARE(lock.holder.machine, u"PC-042"_s);
    QCOMPARE(lock.holder.since, QDateTime(QDate(2026, 12, 15), QTime(17, 32, 11), Qt::UTC));
    QVERIFY(!lock.probablyStale);
}

void tst_RunOutcome::durationCutIntoUnits_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<int>("units");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");

    using Units = DurationParts::Units;
    QTest::newRow("nothing") << qint64(0) << int(Units::Tenths) << qint64(0) << qint64(0);
    QTest::newRow("last tenths") << qint64(9'999) << int(Units::Tenths) << qint64(9'999) << qint64(0);
    QTest::newRow("first seconds") << qint64(10'000) << int(Units::Seconds) << qint64(10) << qint64(0);
    // Rounded to the nearest second, and so into the minutes.
    QTest::newRow("rounded up") << qint64(41'500) << int(Units::Seconds) << qint64(42) << qint64(0);
    QTest::newRow("rounded into a minute") << qint64(59'500) << int(Units::MinutesSeconds) << qint64(1) << qint64(0);
    QTest::newRow("minutes") << qint64(197'000) << int(Units::MinutesSeconds) << qint64(3) << qint64(17);
    QTest::newRow("last minutes") << qint64(3'599'499) << int(Units::MinutesSeconds) << qint64(59) << qint64(59);
    QTest::newRow("an hour") << qint64(3'599'500) << int(Units::HoursMinutes) << qint64(1) << qint64(0);
    // The seconds rounded first, then the minutes.
    QTest::newRow("hours") << qint64(18'689'500) << int(Units::HoursMinutes) << qint64(5) << qint64(12);
}

// The one rule both interfaces word a length of time by.
void tst_RunOutcome::durationCutIntoUnits()
{
    QFETCH(qint64, milliseconds);
    QFETCH(int, units);
    QFETCH(qint64, first);
    QFETCH(qint64, second);

    const DurationParts parts = DurationParts::of(milliseconds);
    QCOMPARE(int(parts.units), units);
    QCOMPARE(parts.first, first);
    QCOMPARE(parts.second, second);
}

QTEST_GUILESS_MAIN(tst_RunOutcome)
#include "tst_runoutcome.moc"
