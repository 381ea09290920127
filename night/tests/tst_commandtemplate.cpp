#include "night/commandtemplate.h"
#include "night/nightplan.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_CommandTemplate final : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void refused_data();
    void refused();
    void placeholdersAreWholeArguments_data();
    void placeholdersAreWholeArguments();
    void defaultsByProgram_data();
    void defaultsByProgram();
    void jobScriptThatOpens_data();
    void jobScriptThatOpens();
};

void tst_CommandTemplate::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("blanks") << u"  /i {drawing}\t/s  {script} "_s << QStringList{u"/i"_s, u"{drawing}"_s, u"/s"_s, u"{script}"_s};
    QTest::newRow("quoted blank") << u"/isolate \"User 1\" \"C:\\Run Folder\\{worker}\""_s
                                  << QStringList{u"/isolate"_s, u"User 1"_s, u"C:\\Run Folder\\{worker}"_s};
    QTest::newRow("quotes inside a word") << u"a\"b c\"d"_s << QStringList{u"ab cd"_s};
    QTest::newRow("empty quoted") << u"/l \"\" x"_s << QStringList{u"/l"_s, QString(), u"x"_s};
    QTest::newRow("nothing") << u"   "_s << QStringList{};
}

void tst_CommandTemplate::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    const std::optional<QStringList> split = CommandTemplate::splitArguments(text);
    QVERIFY(split);
    QCOMPARE(*split, arguments);
}

void tst_CommandTemplate::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("argument");
    using Fault = CommandTemplate::Fault;
    QTest::newRow("unclosed quote") << u"/i {drawing} /s \"{script}"_s << int(Fault::UnclosedQuote) << QString();
    QTest::newRow("no placeholder") << u"/nologo /b CISTI.scr"_s << int(Fault::NoPlaceholder) << QString();
    QTest::newRow("worker alone") << u"/isolate {worker}"_s << int(Fault::NoPlaceholder) << QString();
    QTest::newRow("pasted drawing") << u"--in={drawing} {script}"_s << int(Fault::PlaceholderInArgument)
                                    << u"--in={drawing}"_s;
    QTest::newRow("pasted worker") << u"/i {drawing} /isolate u{worker}"_s << int(Fault::PlaceholderInArgument)
                                   << u"u{worker}"_s;
}

void tst_CommandTemplate::refused()
{
    QFETCH(QString, text);
    QFETCH(int, fault);
    QFETCH(QString, argument);
    const auto made = CommandTemplate::fromText(u"/opt/cad/accoreconsole"_s, text);
    const auto *refusal = std::get_if<CommandTemplate::Refusal>(&made);
    QVERIFY(refusal);
    QCOMPARE(int(refusal->fault), fault);
    QCOMPARE(refusal->argument, argument);
}

void tst_CommandTemplate::placeholdersAreWholeArguments_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::newRow("blanks") << u"/data/Project A/plan 1.dwg"_s;
    QTest::newRow("shell words") << u"/data/$(rm -rf ~); `id` & x.dwg"_s;
    QTest::newRow("placeholder in a name") << u"/data/{script} {worker}.dwg"_s;
    QTest::newRow("leading dash") << u"-rf"_s;
}

// A drawing's name is one argument however it reads: it is neither split
// nor replaced again.
void tst_CommandTemplate::placeholdersAreWholeArguments()
{
    QFETCH(QString, drawing);
    const auto good = CommandTemplate::fromText(u"accoreconsole.exe"_s, u"/i {drawing} /s {script} /isolate {worker}"_s);
    const auto *command = std::get_if<CommandTemplate>(&good);
    QVERIFY(command);
    QCOMPARE(command->mode(), CommandTemplate::Mode::PerDrawing);
    QCOMPARE(command->argumentsFor(drawing, u"/run/job.scr"_s, 3),
             (QStringList{u"/i"_s, drawing, u"/s"_s, u"/run/job.scr"_s, u"/isolate"_s, u"3"_s}));
}

void tst_CommandTemplate::defaultsByProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("mode");
    using Mode = CommandTemplate::Mode;
    QTest::newRow("console") << u"C:\\Program Files\\CAD 2018\\accoreconsole.exe"_s << int(Mode::PerDrawing);
    QTest::newRow("full application") << u"C:\\Program Files\\CAD 2018\\acad.exe"_s << int(Mode::PerShare);
    QTest::newRow("letter case") << u"D:\\BricsCAD\\BricsCAD.EXE"_s << int(Mode::PerShare);
    QTest::newRow("Linux application") << u"/opt/bricsys/bricscad"_s << int(Mode::PerShare);
    QTest::newRow("name inside another") << u"/usr/local/bin/myacad"_s << int(Mode::PerDrawing);
    QTest::newRow("folder named like one") << u"/opt/acad/console"_s << int(Mode::PerDrawing);
}

void tst_CommandTemplate::defaultsByProgram()
{
    QFETCH(QString, program);
    QFETCH(int, mode);
    const auto made = CommandTemplate::fromText(program, CommandTemplate::defaultArguments(program));
    const auto *command = std::get_if<CommandTemplate>(&made);
    QVERIFY(command);
    QCOMPARE(int(command->mode()), mode);
    QCOMPARE(command->arguments().contains(u"{script}"_s), true);
}

void tst_CommandTemplate::jobScriptThatOpens_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("opens");
    QTest::newRow("_open") << QByteArray("_open") << true;
    QTest::newRow("upper case, blanks") << QByteArray("  OPEN \r") << true;
    QTest::newRow("prefixes") << QByteArray("._-open") << true;
    QTest::newRow("with its argument") << QByteArray("_open \"C:\\x.dwg\"") << true;
    QTest::newRow("audit") << QByteArray("_AUDIT") << false;
    QTest::newRow("a path named open") << QByteArray("\"C:\\open\"") << false;
    QTest::newRow("openother") << QByteArray("_opendcl") << false;
}

void tst_CommandTemplate::jobScriptThatOpens()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, opens);
    QCOMPARE(opensDrawing(line), opens);
}

QTEST_GUILESS_MAIN(tst_CommandTemplate)
#include "tst_commandtemplate.moc"
