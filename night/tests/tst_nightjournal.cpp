#include "night/nightjournal.h"
#include "script/scriptwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using State = NightRecord::State;

NightPlan samplePlan(const QString &folder)
{
    NightPlan plan;
    plan.settings.command = std::get<CommandTemplate>(
        CommandTemplate::make(u"/opt/cad/accoreconsole"_s, {u"/i"_s, u"{drawing}"_s, u"/s"_s, u"{script}"_s,
                                                           u"/isolate"_s, u"night user"_s, u"{worker}"_s}));
    plan.settings.workers = 3;
    plan.settings.stallSeconds = 120;
    plan.settings.timeLimitSeconds = 900;
    plan.settings.runFolder = folder;
    plan.settings.journal = folder + u"/journal.txt"_s;
    plan.settings.jobScript = drawingScript();
    plan.settings.cadRelease = DwgVersion::ofRelease(u"2013"_s);
    plan.started = 1'800'000'000'000;
    // A name with a line break, which only the check's skip lets in.
    for (const QString &path : {u"/data/a.dwg"_s, u"/data/b \"c\".dwg"_s, u"/data/line\nbreak.dwg"_s,
                                u"/data/d.dwg"_s, u"/data/e.dwg"_s})
        plan.drawings.append(NightRecord{.path = path});
    NightRecord &skipped = plan.drawings[2];
    skipped.state = State::Skipped;
    skipped.finding.problem = DrawingCheck::Problem::InUse;
    skipped.finding.lock.path = u"/data/line\nbreak.dwl"_s;
    skipped.finding.lock.holder.user = u"jnovák"_s;
    skipped.finding.lock.holder.since = QDateTime(QDate(2026, 12, 15), QTime(17, 32, 11));
    return plan;
}

QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeContent(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_NightJournal final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readBackAsItWasCutOff();
    void damagedLineRefused_data();
    void damagedLineRefused();
    void neverWritesOverAFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_NightJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(u"journal.txt"_s);
}

// The settings, the list and each drawing's last state come back; what was
// running when the night was cut off, or left not run by an interrupt,
// waits again, and a line cut off in its write is no harm.
void tst_NightJournal::readBackAsItWasCutOff()
{
    NightPlan plan = samplePlan(m_dir->path());
    NightJournal journal;
    QVERIFY(journal.create(m_file, plan).ok());

    NightRecord &saved = plan.drawings[0];
    saved.state = State::Running;
    saved.worker = 2;
    saved.started = 1'800'000'001'000;
    QVERIFY(journal.record(0, saved).ok());
    saved.state = State::Saved;
    saved.ended = 1'800'000'004'500;
    QVERIFY(journal.record(0, saved).ok());
    NightRecord &crashed = plan.drawings[1];
    crashed.state = State::Crashed;
    crashed.worker = 1;
    crashed.exitCode = 11;
    crashed.lastLines = {u"Command: _PURGE"_s, u"Enter type of unused objects"_s};
    QVERIFY(journal.record(1, crashed).ok());
    NightRecord &running = plan.drawings[3];
    running.state = State::Running;
    running.worker = 3;
    QVERIFY(journal.record(3, running).ok());
    NightRecord &notRun = plan.drawings[4];
    notRun.state = State::NotRun;
    QVERIFY(journal.record(4, notRun).ok());
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write("{\"row\":3,\"state\":\"sav") > 0);
    file.close();

    const auto read = NightJournal::read(m_file);
    const auto *back = std::get_if<NightPlan>(&read);
    QVERIFY(back);
    QVERIFY(back->resumed);
    QCOMPARE(back->started, plan.started);
    QCOMPARE(back->settings.command.program(), plan.settings.command.program());
    QCOMPARE(back->settings.command.arguments(), plan.settings.command.arguments());
    QCOMPARE(back->settings.workers, 3);
    QCOMPARE(back->settings.stallSeconds, 120);
    QCOMPARE(back->settings.timeLimitSeconds, 900);
    QCOMPARE(back->settings.runFolder, plan.settings.runFolder);
    QCOMPARE(back->settings.journal, m_file);
    QCOMPARE(back->settings.jobScript, drawingScript());
    QCOMPARE(back->settings.cadRelease, plan.settings.cadRelease);
    QCOMPARE(back->drawings.size(), plan.drawings.size());
    for (qsizetype row = 0; row < plan.drawings.size(); ++row)
        QCOMPARE(back->drawings.at(row).path, plan.drawings.at(row).path);

    const NightRecord &savedBack = back->drawings.at(0);
    QCOMPARE(savedBack.state, State::Saved);
    QCOMPARE(savedBack.worker, 2);
    QCOMPARE(savedBack.ended - savedBack.started, 3500);
    QCOMPARE(back->drawings.at(1).state, State::Crashed);
    QCOMPARE(back->drawings.at(1).exitCode, 11);
    QCOMPARE(back->drawings.at(1).lastLines, crashed.lastLines);
    const NightRecord &skippedBack = back->drawings.at(2);
    QCOMPARE(skippedBack.state, State::Skipped);
    QCOMPARE(skippedBack.finding.problem, DrawingCheck::Problem::InUse);
    QCOMPARE(skippedBack.finding.lock.path, plan.drawings.at(2).finding.lock.path);
    QCOMPARE(skippedBack.finding.lock.holder.user, u"jnovák"_s);
    QCOMPARE(skippedBack.finding.lock.holder.since, plan.drawings.at(2).finding.lock.holder.since);
    for (const qsizetype row : {3, 4}) {
        QCOMPARE(back->drawings.at(row).state, State::Waiting);
        QCOMPARE(back->drawings.at(row).worker, 0);
    }
}

void tst_NightJournal::damagedLineRefused_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<qsizetype>("line");
    QTest::newRow("not JSON") << QByteArray("garbage\n") << qsizetype(2);
    QTest::newRow("row out of range") << QByteArray("{\"row\":5,\"state\":\"saved\"}\n") << qsizetype(2);
    QTest::newRow("unknown state") << QByteArray("{\"row\":0,\"state\":\"fine\"}\n") << qsizetype(2);
    QTest::newRow("no header") << QByteArray() << qsizetype(1);
}

void tst_NightJournal::damagedLineRefused()
{
    QFETCH(QByteArray, tail);
    QFETCH(qsizetype, line);
    NightJournal journal;
    QVERIFY(journal.create(m_file, samplePlan(m_dir->path())).ok());
    QByteArray content = contentOf(m_file);
    // The header and the skipped drawing's line, then the tail.
    content = tail.isEmpty() ? QByteArray("{\"row\":0,\"state\":\"saved\"}\n") : content.left(content.indexOf('\n') + 1) + tail;
    QVERIFY(writeContent(m_file, content));
    const auto read = NightJournal::read(m_file);
    const auto *refusal = std::get_if<NightRefusal>(&read);
    QVERIFY(refusal);
    QCOMPARE(refusal->reason, NightRefusal::Reason::NotAJournal);
    QCOMPARE(refusal->line, line);
}

void tst_NightJournal::neverWritesOverAFile()
{
    QVERIFY(writeContent(m_file, "someone's notes\n"));
    NightJournal journal;
    const OsResult<> created = journal.create(m_file, samplePlan(m_dir->path()));
    QVERIFY(!created.ok());
    QCOMPARE(contentOf(m_file), QByteArray("someone's notes\n"));
}

QTEST_GUILESS_MAIN(tst_NightJournal)
#include "tst_nightjournal.moc"
