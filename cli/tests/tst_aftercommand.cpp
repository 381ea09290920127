#include "testsupport/nightrun.h"
#include "testsupport/testfiles.h"
#include "testsupport/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

using Result = ToolRun;

// Runs tarvolin-script in folder, with input on its standard input.
Result runTool(const QStringList &arguments, const QString &folder, const QByteArray &input = QByteArray())
{
    return runProgram(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), arguments, folder, input);
}

// The tool's message lines; on Windows the C run time ends them with CR LF.
QStringList lines(const QByteArray &text)
{
    return QString::fromLocal8Bit(text).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
}

// The report on the night's run as the fixture leaves it, run from its
// script's own time.
QStringList nightReport(const NightRun &run)
{
    return {
        run.drawing(4) + u": not saved"_s,
        run.drawing(5) + u": saved out of order, at 2026-12-15 22:03:20, after a drawing that was not saved"_s,
        run.drawing(6) + u": missing"_s,
        run.drawing(7) + u": not saved, in use (lock file %1), held by jnovak on PC-042 since 2026-12-15 17:32"_s.arg(
            QDir::toNativeSeparators(run.folder + u"/07.dwl"_s)),
        u"tarvolin-script: run started 2026-12-15 22:00:00 (the script's modification time)"_s,
        u"tarvolin-script: saved 4 of 8 drawings (1 out of order); not saved: 4 (1 missing, 1 in use)"_s,
        u"tarvolin-script: stopped at drawing 6 of 8, '%1': no drawing from there on was saved"_s.arg(run.drawing(6)),
        u"tarvolin-script: saves from 2026-12-15 22:00:40 to 2026-12-15 22:03:20 (2 min 40 s), 40 s per drawing"_s,
    };
}

} // namespace

class tst_AfterCommand final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void nightRunReported();
    void startGiven_data();
    void startGiven();
    void everyDrawingSaved();
    void printedToStandardOutput();
    void listFileAndStandardInput();
    void usageError_data();
    void usageError();
    void scriptNotTaken_data();
    void scriptNotTaken();
    void remainderNotWritten();
    void outputNamesADrawing_data();
    void outputNamesADrawing();
    void changeOfSummerTime_data();
    void changeOfSummerTime();
    void tableFieldsStayText_data();
    void tableFieldsStayText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    NightRun m_run;
};

void tst_AfterCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_run = NightRun::create(m_dir->filePath(u"night"_s));
    QVERIFY(!m_run.script.isEmpty());
}

void tst_AfterCommand::nightRunReported()
{
    const QByteArray script = fileContent(m_run.script);
    const Result result = runTool({u"--after"_s, m_run.script, u"-o"_s, u"zbyle.scr"_s, u"--csv"_s, u"stav.csv"_s},
                                  m_dir->path());
    QCOMPARE(lines(result.err), nightReport(m_run));
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.out, QByteArray());
    // The drawings left, in the script's order, as the writer writes them.
    QCOMPARE(fileContent(m_dir->filePath(u"zbyle.scr"_s)),
             scriptOf({m_run.drawing(4), m_run.drawing(6), m_run.drawing(7), m_run.drawing(8)}));
    QByteArray table = "\xEF\xBB\xBFpath;state;modified\r\n";
    const QStringList rows = {u"saved;2026-12-15 22:00:40"_s, u"saved;2026-12-15 22:01:20"_s,
                              u"saved;2026-12-15 22:02:00"_s, u"not saved;2026-12-15 12:00:00"_s,
                              u"saved out of order;2026-12-15 22:03:20"_s, u"missing;"_s,
                              u"in use;2026-12-15 12:00:00"_s, u"not saved;2026-12-15 12:00:00"_s};
    for (int number = 1; number <= 8; ++number)
        table += (m_run.drawing(number) + u';' + rows.at(number - 1) + u"\r\n"_s).toUtf8();
    QCOMPARE(fileContent(m_dir->filePath(u"stav.csv"_s)), table);
    // Reading the run changed nothing of it.
    QCOMPARE(fileContent(m_run.script), script);
    QCOMPARE(QFileInfo(m_run.script).lastModified(), m_run.start);
    QCOMPARE(QFileInfo(m_run.drawing(1)).lastModified(), m_run.start.addSecs(40));
}

void tst_AfterCommand::startGiven_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("started");

    // The local time is UTC in the tests.
    const QString ten = u"saved 4 of 8 drawings (1 out of order); not saved: 4 (1 missing, 1 in use)"_s;
    QTest::newRow("the script's own time, local") << u"2026-12-15 22:00"_s << ten << u"2026-12-15 22:00:00"_s;
    QTest::newRow("ISO 8601, UTC") << u"2026-12-15T22:00:00Z"_s << ten << u"2026-12-15 22:00:00"_s;
    QTest::newRow("ISO 8601, an hour east") << u"2026-12-15T23:00+01:00"_s << ten << u"2026-12-15 22:00:00"_s;
    // 01 was saved at 22:00:40: still the run's with 2 s allowed, not past.
    QTest::newRow("2 s after the first save") << u"2026-12-15T22:00:42"_s << ten << u"2026-12-15 22:00:42"_s;
    QTest::newRow("a moment more") << u"2026-12-15T22:00:42.5"_s
                                   << u"saved 3 of 8 drawings (3 out of order); not saved: 5 (1 missing, 1 in use)"_s
                                   << u"2026-12-15 22:00:42"_s;
    // Started at noon, the afternoon's saves would count: every drawing
    // still there was saved then, 07 with its lock file beside it.
    QTest::newRow("noon") << u"2026-12-15 12:00"_s
                          << u"saved 7 of 8 drawings (2 out of order); not saved: 1 (1 missing)"_s
                          << u"2026-12-15 12:00:00"_s;
}

void tst_AfterCommand::startGiven()
{
    QFETCH(QString, since);
    QFETCH(QString, saved);
    QFETCH(QString, started);

    const Result result = runTool({u"--after"_s, m_run.script, u"--since"_s, since}, m_dir->path());
    QCOMPARE(result.exitCode, 3);
    const QStringList reported = lines(result.err);
    QVERIFY2(reported.contains(u"tarvolin-script: run started %1 (--since)"_s.arg(started)),
             qPrintable(reported.join(u'\n')));
    QVERIFY2(reported.contains(u"tarvolin-script: "_s + saved), qPrintable(reported.join(u'\n')));
}

void tst_AfterCommand::everyDrawingSaved()
{
    const QString folder = QDir::toNativeSeparators(m_dir->filePath(u"done"_s));
    QVERIFY(QDir().mkpath(folder));
    const QStringList drawings = {folder + QDir::separator() + u"a.dwg"_s, folder + QDir::separator() + u"b.dwg"_s};
    const QString script = m_dir->filePath(u"done.scr"_s);
    QVERIFY(writeFile(script, scriptOf(drawings)));
    QVERIFY(setModified(script, m_run.start));
    for (const QString &drawing : drawings)
        QVERIFY(writeFile(drawing, "AC1032"));
    QVERIFY(setModified(drawings.at(0), m_run.start.addSecs(30)));
    QVERIFY(setModified(drawings.at(1), m_run.start.addSecs(30)));

    const Result result = runTool({u"--after"_s, script, u"-o"_s, u"zbyle.scr"_s}, m_dir->path());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(lines(result.err),
             (QStringList{u"tarvolin-script: run started 2026-12-15 22:00:00 (the script's modification time)"_s,
                          u"tarvolin-script: saved 2 of 2 drawings"_s,
                          u"tarvolin-script: saves from 2026-12-15 22:00:30 to 2026-12-15 22:00:30 (0.0 s), "
                          "0.0 s per drawing"_s}));
    // Nothing is left: a script of no drawing, as for an empty list.
    QCOMPARE(fileContent(m_dir->filePath(u"zbyle.scr"_s)), scriptOf({}));
}

void tst_AfterCommand::printedToStandardOutput()
{
    const QStringList left = {m_run.drawing(4), m_run.drawing(6), m_run.drawing(7), m_run.drawing(8)};
    const Result remainder = runTool({u"--after"_s, m_run.script, u"-o"_s, u"-"_s}, m_dir->path());
    QCOMPARE(remainder.exitCode, 3);
    QCOMPARE(remainder.out, scriptOf(left));
    QCOMPARE(lines(remainder.err), nightReport(m_run));

    const Result table = runTool({u"--after"_s, m_run.script, u"--csv"_s, u"-"_s}, m_dir->path());
    QCOMPARE(table.exitCode, 3);
    QVERIFY2(table.out.startsWith("\xEF\xBB\xBFpath;state;modified\r\n"), table.out.constData());
    QCOMPARE(table.out.count("\r\n"), 9);
    QCOMPARE(lines(table.err), nightReport(m_run));
}

// A list file the run's script was made from serves as well; from the
// standard input the start must be given.
void tst_AfterCommand::listFileAndStandardInput()
{
    QByteArray list;
    for (const QString &drawing : std::as_const(m_run.drawings))
        list += drawing.toUtf8() + '\n';
    const QString listFile = m_dir->filePath(u"seznam.txt"_s);
    QVERIFY(writeFile(listFile, list));
    QVERIFY(setModified(listFile, m_run.start));
    const Result fromList = runTool({u"--after"_s, listFile}, m_dir->path());
    QCOMPARE(fromList.exitCode, 3);
    QCOMPARE(lines(fromList.err), nightReport(m_run));

    const Result piped = runTool({u"--after"_s, u"-"_s, u"--since"_s, u"2026-12-15 22:00"_s}, m_dir->path(),
                                 fileContent(m_run.script));
    QCOMPARE(piped.exitCode, 3);
    QStringList expected = nightReport(m_run);
    expected[4] = u"tarvolin-script: run started 2026-12-15 22:00:00 (--since)"_s;
    QCOMPARE(lines(piped.err), expected);
}

void tst_AfterCommand::usageError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString script = u"CISTI.scr"_s;
    QTest::newRow("a PATH too") << QStringList{u"--after"_s, script, u"night"_s} << u"takes no PATH"_s;
    for (const QStringList &other : {QStringList{u"--check"_s}, QStringList{u"--check-only"_s},
                                     QStringList{u"--sort"_s}, QStringList{u"-r"_s},
                                     QStringList{u"--list"_s, u"seznam.txt"_s},
                                     QStringList{u"--split"_s, u"2"_s, u"-o"_s, u"rest.scr"_s},
                                     QStringList{u"--per-script"_s, u"5"_s, u"-o"_s, u"rest.scr"_s}}) {
        QTest::addRow("with %s", qPrintable(other.first()))
            << QStringList{u"--after"_s, script} + other << u"belongs to writing one"_s;
    }
    QTest::newRow("--since alone") << QStringList{u"--since"_s, u"2026-12-15 22:00"_s} << u"belongs to --after"_s;
    QTest::newRow("--csv alone") << QStringList{u"--csv"_s, u"stav.csv"_s} << u"belongs to --after"_s;
    for (const QString &since : {u"yesterday"_s, u"2026-12-15"_s, u"2026-02-30 10:00"_s, u"2026-12-15 24:00"_s,
                                 u"15.12.2026 22:00"_s, u"2026-12-15T22:00+25:00"_s}) {
        QTest::addRow("--since %s", qPrintable(since))
            << QStringList{u"--after"_s, script, u"--since"_s, since} << u"takes a date and time"_s;
    }
    QTest::newRow("standard input without --since") << QStringList{u"--after"_s, u"-"_s} << u"--since"_s;
#ifndef Q_OS_WIN
    // A pipe's time is now: every drawing would be "not saved".
    QTest::newRow("a pipe without --since") << QStringList{u"--after"_s, u"/dev/stdin"_s}
                                            << u"is no regular file (a pipe or a FIFO)"_s;
#endif
    QTest::newRow("both to the standard output")
        << QStringList{u"--after"_s, script, u"-o"_s, u"-"_s, u"--csv"_s, u"-"_s} << u"can't both print"_s;
    // The table would replace the script of what is left.
    QTest::newRow("-o and --csv one file") << QStringList{u"--after"_s, script, u"-o"_s, u"x.scr"_s, u"--csv"_s,
                                                          u"./x.scr"_s}
                                           << u"both name"_s;
    QTest::newRow("--after twice") << QStringList{u"--after"_s, script, u"--after"_s, script}
                                   << u"given more than once"_s;
    QTest::newRow("--after empty") << QStringList{u"--after"_s, QString()} << u"needs a file name"_s;
    QTest::newRow("--csv empty") << QStringList{u"--after"_s, script, u"--csv"_s, QString()}
                                 << u"needs a file name"_s;
}

void tst_AfterCommand::usageError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const Result result = runTool(arguments, m_dir->path());
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    const QStringList reported = lines(result.err);
    QVERIFY2(reported.size() == 2 && reported.first().startsWith(u"tarvolin-script: "_s)
                 && reported.first().contains(message),
             qPrintable(reported.join(u'\n')));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void tst_AfterCommand::scriptNotTaken_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << QByteArray() << u"tarvolin-script: cannot read '<file>': %1 (File not found)"_s.arg(
                                                    qt_error_string(ENOENT));
    QTest::newRow("binary") << QByteArray("AC1032\0\0\x01", 9)
                            << u"tarvolin-script: '<file>' is neither a drawing list nor a cleaning script: "
                               "line 1: a NUL byte: binary data, not text."_s;
}

void tst_AfterCommand::scriptNotTaken()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    const QString file = QDir::toNativeSeparators(m_dir->filePath(u"x.scr"_s));
    if (!content.isEmpty())
        QVERIFY(writeFile(file, content));
    const Result result = runTool({u"--after"_s, file, u"-o"_s, u"zbyle.scr"_s}, m_dir->path());
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(lines(result.err), QStringList{message.replace(u"<file>"_s, file)});
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"zbyle.scr"_s)));
}

// The report stands; the file that could not be written makes it an error.
void tst_AfterCommand::remainderNotWritten()
{
    const QString target = QDir::toNativeSeparators(m_dir->filePath(u"gone/zbyle.scr"_s));
    const Result result = runTool({u"--after"_s, m_run.script, u"-o"_s, target}, m_dir->path());
    QCOMPARE(result.exitCode, 1);
    const QStringList reported = lines(result.err);
    QCOMPARE(reported.mid(0, 8), nightReport(m_run));
    QCOMPARE(reported.size(), 9);
    QVERIFY2(reported.last().startsWith(u"tarvolin-script: cannot write '%1': folder '%2' does not exist"_s.arg(
                 target, QDir::toNativeSeparators(m_dir->filePath(u"gone"_s)))),
             qPrintable(reported.last()));
    QVERIFY(!QFileInfo::exists(target));
}

void tst_AfterCommand::outputNamesADrawing_data()
{
    QTest::addColumn<QString>("option");
    // The night's drawing named, or a drawing of another run.
    QTest::addColumn<bool>("listed");

    QTest::newRow("-o, a drawing of the run") << u"-o"_s << true;
    QTest::newRow("--csv, a drawing of the run") << u"--csv"_s << true;
    QTest::newRow("--csv, another drawing") << u"--csv"_s << false;
}

// The file's name forgotten after the option: a drawing is never written over.
void tst_AfterCommand::outputNamesADrawing()
{
    QFETCH(QString, option);
    QFETCH(bool, listed);

    const QString other = QDir::toNativeSeparators(m_dir->filePath(u"jiny.dwg"_s));
    QVERIFY(writeFile(other, "AC1027 of another run"));
    const QString drawing = listed ? m_run.drawing(1) : other;
    const QByteArray before = fileContent(drawing);
    const Result result = runTool({u"--after"_s, m_run.script, option, drawing}, m_dir->path());
    QCOMPARE(result.exitCode, 1);
    const QString why = listed ? u"it is drawing 1 of the list (is the file's name missing after the option?)"_s
                               : u"it is a drawing (it begins with a DWG version tag)"_s;
    QCOMPARE(lines(result.err), QStringList{u"tarvolin-script: will not write '%1': %2"_s.arg(drawing, why)});
    QCOMPARE(fileContent(drawing), before);
}

void tst_AfterCommand::changeOfSummerTime_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<int>("exitCode");
    // Lines of the report expected among the tool's lines.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("autumn, a time the clock shows twice")
        << u"2026-10-25 02:30"_s << 2
        << QStringList{u"tarvolin-script: Option 'since': '2026-10-25 02:30' names two moments, as the clock shows "
                       "that time twice when summer time ends; add the offset, +02:00 for the first or +01:00 for "
                       "the second."_s};
    QTest::newRow("spring, a time the clock skips")
        << u"2026-03-29 02:30"_s << 2
        << QStringList{u"tarvolin-script: Option 'since': '2026-03-29 02:30' names no moment, as the clock skips "
                       "that time when summer time starts; give the time after the change, or an offset such as "
                       "+01:00."_s};
    // In that hour the report's times say which of the two they are.
    QTest::newRow("autumn, with an offset")
        << u"2026-10-25T02:30+01:00"_s << 0
        << QStringList{u"tarvolin-script: run started 2026-10-25 02:30:00 +01:00 (--since)"_s,
                       u"tarvolin-script: one save, at 2026-10-25 02:40:00 +01:00"_s};
}

// Where summer time ends, a local time names two moments; where it starts,
// none.
void tst_AfterCommand::changeOfSummerTime()
{
#ifdef Q_OS_WIN
    QSKIP("the program's time zone is set through TZ on POSIX only");
#else
    QFETCH(QString, since);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);

    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Prague");
    const auto zoneBack = qScopeGuard([&zone] { zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone); });
    const QString drawing = m_dir->filePath(u"podzim.dwg"_s);
    QVERIFY(writeFile(drawing, "AC1032"));
    QVERIFY(setModified(drawing, QDateTime(QDate(2026, 10, 25), QTime(2, 40), Qt::OffsetFromUTC, 3600)));
    const QString list = m_dir->filePath(u"seznam.txt"_s);
    QVERIFY(writeFile(list, drawing.toUtf8() + '\n'));

    const Result result = runTool({u"--after"_s, list, u"--since"_s, since}, m_dir->path());
    QCOMPARE(result.exitCode, exitCode);
    const QStringList reported = lines(result.err);
    for (const QString &line : std::as_const(expected))
        QVERIFY2(reported.contains(line), qPrintable(reported.join(u'\n')));
#endif
}

void tst_AfterCommand::tableFieldsStayText_data()
{
    QTest::addColumn<QString>("name");
    // The table's field for <dir>/name.
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << u"plan - kopie.dwg"_s << u"<dir>/plan - kopie.dwg"_s;
    QTest::newRow("semicolon") << u"a;b.dwg"_s << u"\"<dir>/a;b.dwg\""_s;
    // A spreadsheet that splits on commas evaluated the middle field.
    QTest::newRow("formula between commas") << u"x,=2+3,.dwg"_s << u"\"<dir>/x,'=2+3,.dwg\""_s;
    QTest::newRow("formula after a space") << u"a @SUM(1).dwg"_s << u"<dir>/a '@SUM(1).dwg"_s;
    QTest::newRow("every sign") << u"x,+1,-A1;=B2.dwg"_s << u"\"<dir>/x,'+1,'-A1;'=B2.dwg\""_s;
}

// Whatever the spreadsheet splits on, a drawing's name is text in it.
void tst_AfterCommand::tableFieldsStayText()
{
    QFETCH(QString, name);
    QFETCH(QString, field);

    const QString dir = QDir::toNativeSeparators(m_dir->path());
    const QString path = dir + QDir::separator() + name;
    const Result result = runTool({u"--after"_s, u"-"_s, u"--since"_s, u"2026-12-15T22:00Z"_s, u"--csv"_s, u"-"_s},
                                  m_dir->path(), path.toUtf8() + '\n');
    QCOMPARE(result.exitCode, 3);
    const QStringList rows = QString::fromUtf8(result.out).split(u"\r\n"_s);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(1), field.replace(u"<dir>"_s, dir).replace(u'/', QDir::separator()) + u";missing;"_s);
}

QTEST_GUILESS_MAIN(tst_AfterCommand)
#include "tst_aftercommand.moc"
