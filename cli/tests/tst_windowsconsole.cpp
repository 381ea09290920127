#include "script/streamtext.h"
#include "testsupport/consolerun_win.h"
#include "testsupport/toolrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What a Czech user of tarvolin-script reads: a Czech cmd.exe shows code
// page 852, the ANSI code page (Wine's here) is 1250, and names may hold
// letters neither has. A console gets every letter as it is; a pipe or a
// file gets 1250, with what 1250 lacks escaped so the file is still named.
class tst_WindowsConsole final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void streamBytes_data();
    void streamBytes();
    void refusalNamesTheFile_data();
    void refusalNamesTheFile();
    void helpSwitch();

private:
    QTemporaryDir m_folder;
    QString m_drawings;
};

namespace {

const QString CzechName = u"Řez č.2 日本.dwg"_s;

} // namespace

void tst_WindowsConsole::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_drawings = QDir::toNativeSeparators(m_folder.filePath(u"Výkresy"_s));
    QVERIFY(QDir().mkpath(m_drawings));
    QFile drawing(m_drawings + u'\\' + CzechName);
    QVERIFY(drawing.open(QIODevice::WriteOnly));
}

void tst_WindowsConsole::streamBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << u"C:\\a.dwg\n"_s << QByteArray("C:\\a.dwg\n");
    QTest::newRow("Czech, in 1250") << u"Řez ý"_s << QByteArray("\xD8" "ez \xFD");
    QTest::newRow("outside 1250") << u"日本.dwg"_s << QByteArray("\\u65e5\\u672c.dwg");
    // Best fit would give "a": another file's name.
    QTest::newRow("no best fit") << u"ā"_s << QByteArray("\\u0101");
    QTest::newRow("beyond the BMP") << u"x\U0001F600y"_s << QByteArray("x\\U0001f600y");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("\\ud800");
}

void tst_WindowsConsole::streamBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(::streamBytes(text), bytes);
}

void tst_WindowsConsole::refusalNamesTheFile_data()
{
    QTest::addColumn<bool>("console");
    QTest::newRow("console") << true;
    QTest::newRow("pipe") << false;
}

// A drawing whose name the script's code page can't hold is refused, and
// the refusal says which one.
void tst_WindowsConsole::refusalNamesTheFile()
{
    QFETCH(bool, console);
    const QStringList arguments{u"-o"_s, m_folder.filePath(u"CISTI.scr"_s), m_drawings};
    const QString path = m_drawings + u'\\' + CzechName;
    if (console) {
        const ShownRun run = runInConsole(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), arguments,
                                          ConsoleStreams::Console);
        qInfo().noquote() << "the console shows:\n" << run.shown;
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.shown.contains(path), qPrintable(run.shown));
    } else {
        const ToolRun run = runProgram(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(::streamBytes(path)), run.err.constData());
        QVERIFY(run.err.contains("\\u65e5\\u672c.dwg"));
    }
    QVERIFY(!QFile::exists(m_folder.filePath(u"CISTI.scr"_s)));
}

// "/?" is --help, as in every Windows program; after "--" it is a path.
void tst_WindowsConsole::helpSwitch()
{
    const ToolRun help = runProgram(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), {u"/?"_s});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith("Usage: "), help.out.constData());
    const ToolRun path = runProgram(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), {u"--"_s, u"/?"_s});
    QVERIFY(path.exitCode != 0);
    QVERIFY(path.out.isEmpty());
}

QTEST_GUILESS_MAIN(tst_WindowsConsole)
#include "tst_windowsconsole.moc"
