#include "testsupport/consolerun_win.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What a Windows user sees of tarvolin.exe's command line: the program has
// a window of its own and so no standard streams, unless they were
// redirected. From a console it answers there, from the Start menu or
// Explorer in a message box; the exit status is the same either way.
class tst_WindowsStart final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answerShown_data();
    void answerShown();
};

namespace {

enum class Where { ConsoleStreams, ParentConsole, Box };

QString program()
{
    return QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(u"tarvolin.exe"_s));
}

} // namespace

void tst_WindowsStart::initTestCase()
{
    // The program's own window system, on the test's display: the Windows
    // program has no offscreen platform.
    qunsetenv("QT_QPA_PLATFORM");
}

void tst_WindowsStart::answerShown_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown");

    const struct
    {
        const char *name;
        QString argument;
        int exitCode;
        QString shown;
    } answers[] = {
        {"help", u"--help"_s, 0, u"Usage: tarvolin [options] [FOLDER]"_s},
        {"/?", u"/?"_s, 0, u"Usage: tarvolin [options] [FOLDER]"_s},
        {"version", u"--version"_s, 0, u"tarvolin " TARVOLIN_VERSION ""_s},
        {"no such folder", u"C:\\Výkresy\\Řez 日本"_s, 2, u"tarvolin: 'C:\\Výkresy\\Řez 日本' does not exist"_s},
    };
    const struct
    {
        const char *name;
        Where where;
    } places[] = {
        {"console", Where::ConsoleStreams},
        {"parent's console", Where::ParentConsole},
        {"box", Where::Box},
    };
    for (const auto &answer : answers) {
        for (const auto &place : places) {
            QTest::addRow("%s, %s", answer.name, place.name)
                << answer.argument << int(place.where) << answer.exitCode << answer.shown;
        }
    }
}

void tst_WindowsStart::answerShown()
{
    QFETCH(QString, argument);
    QFETCH(int, where);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);

    ShownRun run;
    switch (Where(where)) {
    case Where::ConsoleStreams: run = runInConsole(program(), {argument}, ConsoleStreams::Console); break;
    case Where::ParentConsole: run = runInConsole(program(), {argument}, ConsoleStreams::None); break;
    case Where::Box:
        run = runExpectingBox(program(), {argument});
        // The box's title is the program's name.
        shown = u"Tarvolin\n"_s + shown;
        break;
    }
    QCOMPARE(run.exitCode, exitCode);
    // Wine's Qt may warn on the console first that Wine lacks the newest
    // form of per-monitor DPI awareness.
    QVERIFY2(run.shown.contains(shown), qPrintable(run.shown));
}

QTEST_GUILESS_MAIN(tst_WindowsStart)
#include "tst_windowsstart.moc"
