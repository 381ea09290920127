#include "testsupport/nightfixture.h"
#include "testsupport/processcount.h"
#include "testsupport/testfiles.h"
#include "testsupport/toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The per-drawing block our writer puts between a drawing's open and close.
const QByteArray JobScript = "_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n";

enum class Mode { Console, Full };
enum class Result { Saved, Untouched, Halved };

// The lines of the stand-in's output, or none when it is not UTF-16LE
// without a byte-order mark, each line ended by CR LF.
std::optional<QStringList> outputLines(const QByteArray &out)
{
    if (out.size() % 2 != 0 || out.startsWith("\xFF\xFE"))
        return std::nullopt;
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(out.constData()), out.size() / 2);
    if (!text.isEmpty() && !text.endsWith(u"\r\n"))
        return std::nullopt;
    QStringList lines = text.split(u"\r\n"_s);
    lines.removeLast();
    for (const QString &line : std::as_const(lines))
        if (line.contains(u'\n') || line.contains(u'\r'))
            return std::nullopt;
    return lines;
}

bool anyLineHas(const QStringList &lines, const QString &part)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.contains(part); });
}

QDateTime anHourAgo()
{
    return QDateTime::currentDateTime().addSecs(-3600);
}

QString backupOf(const QString &drawing)
{
    return drawing.chopped(4) + u".bak"_s;
}

} // namespace

class tst_StandinCad : public QObject
{
    Q_OBJECT

private slots:
    // A stand-in a failed test left running must not count in the next.
    void cleanup() { endStandinProcesses(); }
    void markers_data();
    void markers();
    void slowSave_data();
    void slowSave();
    void consoleScripts_data();
    void consoleScripts();
    void fullApplicationStaysOpen();
    void hangs_data();
    void hangs();

private:
    // The stand-in's arguments for one drawing in mode, its script written
    // beside it (in the full application's mode, a whole cleaning script).
    QStringList argumentsFor(Mode mode, const QString &drawing);

    QTemporaryDir m_folder;
};

QStringList tst_StandinCad::argumentsFor(Mode mode, const QString &drawing)
{
    const QString script = QFileInfo(drawing).dir().filePath(u"job.scr"_s);
    if (mode == Mode::Console) {
        if (!writeFile(script, JobScript))
            return {};
        return {u"/i"_s, drawing, u"/s"_s, QDir::toNativeSeparators(script), u"/l"_s, u"en-US"_s};
    }
    if (!writeFile(script, scriptOf({drawing})))
        return {};
    return {u"/nologo"_s, u"/b"_s, QDir::toNativeSeparators(script)};
}

void tst_StandinCad::markers_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<bool>("crashes");
    QTest::addColumn<Result>("result");
    // Processes still running after the stand-in ended: the crash reporter.
    QTest::addColumn<int>("left");

    for (const Mode mode : {Mode::Console, Mode::Full}) {
        const char *prefix = mode == Mode::Console ? "console" : "full";
        const auto row = [prefix](const char *what) -> QTestData & { return QTest::addRow("%s, %s", prefix, what); };
        row("no marker") << mode << QByteArray() << false << Result::Saved << 0;
        row("NOSAVE") << mode << QByteArray("NOSAVE") << false << Result::Untouched << 0;
        row("CRASH") << mode << QByteArray("CRASH") << true << Result::Untouched << 0;
        row("HALF") << mode << QByteArray("HALF") << true << Result::Halved << 0;
        // Standard input at its end: the prompt reads garbage.
        row("HANG, input closed") << mode << QByteArray("HANG") << true << Result::Untouched << 0;
        row("HANG-CHILD, input closed") << mode << QByteArray("HANG-CHILD") << true << Result::Untouched << 1;
        // The first marker wins; a word the stand-in doesn't know is none.
        row("first marker") << mode << QByteArray("NOSAVE STANDIN:CRASH") << false << Result::Untouched << 0;
        row("unknown word") << mode << QByteArray("NAP STANDIN:CRASH") << true << Result::Untouched << 0;
    }
}

void tst_StandinCad::markers()
{
    QFETCH(Mode, mode);
    QFETCH(QByteArray, marker);
    QFETCH(bool, crashes);
    QFETCH(Result, result);
    QFETCH(int, left);

    const QString folder = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const NightFixture fixture = NightFixture::create(folder, {{u"výkres 1.dwg"_s, marker, 3001}});
    QVERIFY(!fixture.folder.isEmpty());
    const QString drawing = fixture.drawings.first();
    const QByteArray before = fileContent(drawing);
    QVERIFY(setModified(drawing, anHourAgo()));
    const QDateTime modified = QFileInfo(drawing).lastModified();

    QProcess process;
    const ToolRun run = runProcess(process, QStringLiteral(TARVOLIN_STANDIN_CAD), argumentsFor(mode, drawing));
    if (crashes) {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
#ifdef Q_OS_WIN
        QCOMPARE(uint(process.exitCode()), 0xC0000005u);
#else
        QCOMPARE(process.exitCode(), SIGSEGV);
#endif
    } else {
        QCOMPARE(run.exitCode, 0);
    }
    const std::optional<QStringList> lines = outputLines(run.out);
    QVERIFY(lines);
    QVERIFY2(anyLineHas(*lines, u"Command: _PURGE"_s), qPrintable(lines->join(u'\n')));
    QCOMPARE(run.err, QByteArray());

    const QByteArray after = fileContent(drawing);
    switch (result) {
    case Result::Saved:
        QCOMPARE(after, before);
        QVERIFY(QFileInfo(drawing).lastModified() > modified);
        QCOMPARE(fileContent(backupOf(drawing)), before);
        break;
    case Result::Untouched:
        QCOMPARE(after, before);
        QCOMPARE(QFileInfo(drawing).lastModified(), modified);
        QVERIFY(!QFileInfo::exists(backupOf(drawing)));
        break;
    case Result::Halved:
        QCOMPARE(after, before.mid(before.size() / 2));
        QCOMPARE(fileContent(backupOf(drawing)), before);
        break;
    }
    QCOMPARE(endStandinProcesses(), left);
}

void tst_StandinCad::slowSave_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("msPerMiB");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("leastMs");

    QTest::newRow("marker") << QByteArray("SLOW=800") << QByteArray() << qint64(512 * 1024) << 400;
    QTest::newRow("environment") << QByteArray() << QByteArray("800") << qint64(512 * 1024) << 400;
    QTest::newRow("marker over environment") << QByteArray("SLOW=800") << QByteArray("1") << qint64(512 * 1024) << 400;
    // The size counts in whole KiB: one byte past 256 KiB waits for 257.
    QTest::newRow("rounded up") << QByteArray("SLOW=4096") << QByteArray() << qint64(256 * 1024 + 1) << 1028;
}

void tst_StandinCad::slowSave()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, msPerMiB);
    QFETCH(qint64, size);
    QFETCH(int, leastMs);

    const QString folder = m_folder.filePath(u"slow "_s + QString::fromLatin1(QTest::currentDataTag()));
    const NightFixture fixture = NightFixture::create(folder, {{u"slow.dwg"_s, marker, size}});
    QVERIFY(!fixture.folder.isEmpty());
    const QString drawing = fixture.drawings.first();
    QVERIFY(setModified(drawing, anHourAgo()));
    const QDateTime modified = QFileInfo(drawing).lastModified();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TARVOLIN_STANDIN_MS_PER_MB"_s, QString::fromLatin1(msPerMiB));
    process.setProcessEnvironment(environment);
    QElapsedTimer elapsed;
    elapsed.start();
    const ToolRun run = runProcess(process, QStringLiteral(TARVOLIN_STANDIN_CAD), argumentsFor(Mode::Console, drawing));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(elapsed.elapsed() >= leastMs, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(QFileInfo(drawing).lastModified() > modified);
    QCOMPARE(fileContent(drawing).size(), size);
}

void tst_StandinCad::consoleScripts_data()
{
    QTest::addColumn<QByteArray>("script");
    // Where the script goes: "absolute", "relative" (to the stand-in's
    // working folder) or "missing".
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << JobScript << u"absolute"_s << QStringList() << true
                           << QStringList{u"Command: _zoom"_s, u"Command: _qsave"_s};
    QTest::newRow("LF") << QByteArray(JobScript).replace("\r\n", "\n") << u"absolute"_s << QStringList() << true
                        << QStringList{u"Command: _zoom"_s, u"Command: _qsave"_s};
    QTest::newRow("open, close and unknown commands")
        << QByteArray("_open\r\n\"other.dwg\"\r\n_close\r\nAUDIT\r\n_qsave") << u"absolute"_s << QStringList() << true
        << QStringList{u"_open is ignored"_s, u"_close is not supported"_s, u"Unknown command \"AUDIT\""_s,
                       u"Unknown command \"\"other.dwg\"\""_s, u"Command: _qsave"_s};
    QTest::newRow("read-only") << JobScript << u"absolute"_s << QStringList{u"/readonly"_s} << false
                               << QStringList{u"read-only"_s};
    QTest::newRow("isolated") << JobScript << u"absolute"_s << QStringList{u"/isolate"_s, u"tester"_s, u"profile"_s}
                              << true << QStringList{u"Command: _qsave"_s};
    QTest::newRow("relative script") << JobScript << u"relative"_s << QStringList() << false
                                     << QStringList{u"Opening drawing"_s};
    QTest::newRow("missing script") << JobScript << u"missing"_s << QStringList() << false
                                    << QStringList{u"was not found"_s};
}

void tst_StandinCad::consoleScripts()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, where);
    QFETCH(QStringList, options);
    QFETCH(bool, saved);
    QFETCH(QStringList, lines);

    const QString folder = m_folder.filePath(u"console "_s + QString::fromLatin1(QTest::currentDataTag()));
    const NightFixture fixture = NightFixture::create(folder, {{u"plan.dwg"_s, {}, 100}});
    QVERIFY(!fixture.folder.isEmpty());
    const QString drawing = fixture.drawings.first();
    QVERIFY(setModified(drawing, anHourAgo()));
    const QDateTime modified = QFileInfo(drawing).lastModified();
    if (where != u"missing")
        QVERIFY(writeFile(QDir(folder).filePath(u"job.scr"_s), script));
    const QString scriptArgument = where == u"relative" ? u"job.scr"_s : QDir::toNativeSeparators(QDir(folder).filePath(u"job.scr"_s));

    const ToolRun run = runProgram(QStringLiteral(TARVOLIN_STANDIN_CAD),
                                   QStringList{u"/i"_s, drawing, u"/s"_s, scriptArgument} + options, folder);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const std::optional<QStringList> output = outputLines(run.out);
    QVERIFY(output);
    for (const QString &line : std::as_const(lines))
        QVERIFY2(anyLineHas(*output, line), qPrintable(output->join(u'\n')));
    QCOMPARE(QFileInfo(drawing).lastModified() > modified, saved);
    // A script not run leaves no command.
    QCOMPARE(anyLineHas(*output, u"Command: "_s), where == u"absolute");
}

void tst_StandinCad::fullApplicationStaysOpen()
{
    // Several drawings in one process, one of them gone, in our writer's
    // script: the application saves each in turn and stays open after the
    // script's last line until its input ends.
    const QString folder = m_folder.filePath(u"full"_s);
    const NightFixture fixture = NightFixture::create(
        folder, {{u"a.dwg"_s, {}, 100}, {u"b.dwg"_s, "NOSAVE", 100}, {u"c.dwg"_s, "SLOW=10", 100}});
    QVERIFY(!fixture.folder.isEmpty());
    const QStringList drawings{fixture.drawings[0], fixture.drawings[1],
                               QDir::toNativeSeparators(QDir(folder).filePath(u"gone.dwg"_s)), fixture.drawings[2]};
    for (const QString &drawing : std::as_const(fixture.drawings))
        QVERIFY(setModified(drawing, anHourAgo()));
    const QString script = QDir(folder).filePath(u"CISTI.scr"_s);
    QVERIFY(writeFile(script, scriptOf(drawings)));

    QProcess process;
    process.start(QStringLiteral(TARVOLIN_STANDIN_CAD), {u"/nologo"_s, u"/b"_s, QDir::toNativeSeparators(script)});
    QVERIFY(process.waitForStarted());
    QByteArray out;
    QDeadlineTimer deadline(30'000);
    while (!outputLines(out).value_or(QStringList()).endsWith(u"Command:"_s) && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    const std::optional<QStringList> lines = outputLines(out);
    QVERIFY(lines);
    QCOMPARE(lines->last(), u"Command:"_s);
    QVERIFY2(anyLineHas(*lines, u"Cannot find the drawing \""_s + drawings[2] + u'"'), qPrintable(lines->join(u'\n')));
    QVERIFY(!process.waitForFinished(300));

    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30'000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QDateTime anHourAgoAndAMinute = anHourAgo().addSecs(60);
    QVERIFY(QFileInfo(fixture.drawings[0]).lastModified() > anHourAgoAndAMinute);
    QVERIFY(QFileInfo(fixture.drawings[1]).lastModified() < anHourAgoAndAMinute);
    QVERIFY(QFileInfo(fixture.drawings[2]).lastModified() > anHourAgoAndAMinute);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(endStandinProcesses(), 0);
}

void tst_StandinCad::hangs_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QByteArray>("marker");

    QTest::newRow("console, HANG") << Mode::Console << QByteArray("HANG");
    QTest::newRow("console, HANG-CHILD") << Mode::Console << QByteArray("HANG-CHILD");
    QTest::newRow("full, HANG") << Mode::Full << QByteArray("HANG");
    QTest::newRow("full, HANG-CHILD") << Mode::Full << QByteArray("HANG-CHILD");
}

void tst_StandinCad::hangs()
{
    // A prompt left open waits while the input stays open. Behind HANG-CHILD
    // a crash reporter runs beside it: ending the stand-in alone leaves it.
    QFETCH(Mode, mode);
    QFETCH(QByteArray, marker);

    const QString folder = m_folder.filePath(u"hang "_s + QString::fromLatin1(QTest::currentDataTag()));
    const NightFixture fixture = NightFixture::create(folder, {{u"hang.dwg"_s, marker, 100}});
    QVERIFY(!fixture.folder.isEmpty());

    QProcess process;
    process.start(QStringLiteral(TARVOLIN_STANDIN_CAD), argumentsFor(mode, fixture.drawings.first()));
    QVERIFY(process.waitForStarted());
    QByteArray out;
    QDeadlineTimer deadline(30'000);
    while (!anyLineHas(outputLines(out).value_or(QStringList()), u"unreferenced items?"_s) && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    QVERIFY2(!process.waitForFinished(300),
             qPrintable(u"ended with 0x%1 after:\n"_s.arg(uint(process.exitCode()), 0, 16)
                        + outputLines(out + process.readAllStandardOutput()).value_or(QStringList()).join(u'\n')));
    const bool child = marker == "HANG-CHILD";
    QTRY_COMPARE(standinProcesses(), child ? 2 : 1);

    if (child) {
        process.kill();
        QVERIFY(process.waitForFinished(30'000));
        QTRY_COMPARE(standinProcesses(), 1);
        QCOMPARE(endStandinProcesses(), 1);
    } else {
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30'000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    }
    QCOMPARE(standinProcesses(), 0);
}

QTEST_GUILESS_MAIN(tst_StandinCad)
#include "tst_standincad.moc"
