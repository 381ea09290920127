#include "night/nightrunner.h"
#include "testsupport/nightfixture.h"
#include "testsupport/processcount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using State = NightRecord::State;

const QString StandIn = QStringLiteral(TARVOLIN_STANDIN_CAD);

} // namespace

class tst_NightRunner final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void largestFirstOnTheCallersLoop();
    void shareGoesOnAfterAFailure();
    void interruptedFromTheLoop();

private:
    NightPlan plan(const QList<StandinDrawing> &drawings, int workers, const QString &arguments = QString());

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_NightRunner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_NightRunner::cleanup()
{
    endStandinProcesses();
}

NightPlan tst_NightRunner::plan(const QList<StandinDrawing> &drawings, int workers, const QString &arguments)
{
    const NightFixture fixture = NightFixture::create(m_dir->filePath(u"drawings"_s), drawings);
    // Drawings last saved long ago, as a night finds them: the system's file
    // times move in steps of a few milliseconds, and a stand-in's save that
    // soon after the fixture's write could leave the same time.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &drawing : fixture.drawings) {
        QFile file(drawing);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(longAgo, QFileDevice::FileModificationTime))
            return NightPlan();
    }
    NightRequest request;
    request.program = StandIn;
    request.arguments = arguments;
    request.workers = workers;
    request.stallSeconds = 2;
    request.runFolder = m_dir->filePath(u"run"_s);
    request.drawings = fixture.drawings;
    auto prepared = prepareNight(request);
    if (!std::holds_alternative<NightPlan>(prepared))
        return NightPlan();
    return std::get<NightPlan>(std::move(prepared));
}

// One worker takes the drawings largest first, each state change is
// signalled as it happens, and the caller's loop goes on meanwhile.
void tst_NightRunner::largestFirstOnTheCallersLoop()
{
    // Each takes 300 ms per MiB: the night lasts about half a second.
    NightRunner runner(plan({{u"small.dwg"_s, "SLOW=300", 100'000},
                             {u"large.dwg"_s, "SLOW=300", 900'000},
                             {u"middle.dwg"_s, "SLOW=300", 300'000},
                             {u"tiny.dwg"_s, "SLOW=300", 20'000}},
                            1));
    QCOMPARE(runner.plan().drawings.size(), 4);
    QStringList started;
    QList<qsizetype> finished;
    connect(&runner, &NightRunner::drawingStarted, this, [&](qsizetype row) {
        started.append(QFileInfo(runner.plan().drawings.at(row).path).fileName());
        QCOMPARE(runner.plan().drawings.at(row).state, State::Running);
    });
    connect(&runner, &NightRunner::drawingFinished, this, [&](qsizetype row) { finished.append(row); });
    int ticks = 0;
    QTimer caller;
    connect(&caller, &QTimer::timeout, this, [&ticks] { ++ticks; });
    caller.start(10);
    QSignalSpy done(&runner, &NightRunner::finished);
    QVERIFY(!runner.start());
    QVERIFY(done.wait(20'000));
    QCOMPARE(started, (QStringList{u"large.dwg"_s, u"middle.dwg"_s, u"small.dwg"_s, u"tiny.dwg"_s}));
    QCOMPARE(finished.size(), 4);
    for (const NightRecord &drawing : runner.plan().drawings) {
        QCOMPARE(drawing.state, State::Saved);
        QCOMPARE(drawing.worker, 1);
    }
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

// A full application's share: the drawing that crashes fails alone, the
// share's remainder goes on in a new process, and the application, which
// stays open after its script, is ended once all is decided.
void tst_NightRunner::shareGoesOnAfterAFailure()
{
    NightRunner runner(plan({{u"first.dwg"_s, {}, 30'000},
                             {u"crash.dwg"_s, "CRASH", 20'000},
                             {u"nosave.dwg"_s, "NOSAVE", 15'000},
                             {u"last.dwg"_s, {}, 10'000}},
                            1, u"/nologo /b {script}"_s));
    QCOMPARE(runner.plan().settings.command.mode(), CommandTemplate::Mode::PerShare);
    QSignalSpy done(&runner, &NightRunner::finished);
    QVERIFY(!runner.start());
    QVERIFY(done.wait(20'000));
    const QList<NightRecord> &drawings = runner.plan().drawings;
    QCOMPARE(drawings.at(0).state, State::Saved);
    QCOMPARE(drawings.at(1).state, State::Crashed);
    QCOMPARE(drawings.at(2).state, State::NotSaved);
    QCOMPARE(drawings.at(3).state, State::Saved);
    const QDir run(runner.plan().settings.runFolder);
    QVERIFY(run.exists(u"share-1-1.scr"_s));
    QVERIFY(run.exists(u"share-1-2.scr"_s));
    QVERIFY(!run.exists(u"share-1-3.scr"_s));
    QCOMPARE(standinProcesses(), 0);
}

void tst_NightRunner::interruptedFromTheLoop()
{
    NightRunner runner(plan({{u"hang.dwg"_s, "HANG-CHILD", 2000}, {u"next.dwg"_s, {}, 1000}}, 1));
    QSignalSpy done(&runner, &NightRunner::finished);
    connect(&runner, &NightRunner::drawingStarted, &runner, [&runner] {
        QTimer::singleShot(300, &runner, &NightRunner::interrupt);
    });
    QVERIFY(!runner.start());
    QVERIFY(done.wait(10'000));
    QVERIFY(runner.isInterrupted());
    QCOMPARE(runner.plan().drawings.at(0).state, State::NotRun);
    QCOMPARE(runner.plan().drawings.at(1).state, State::NotRun);
    QCOMPARE(standinProcesses(), 0);
}

QTEST_GUILESS_MAIN(tst_NightRunner)
#include "tst_nightrunner.moc"
