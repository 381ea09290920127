#include "testsupport/controls.h"
#include "testsupport/testfiles.h"
#include "testsupport/toolrun.h"
#include "window/directorylistbox.h"
#include "window/qttranslations.h"
#include "window/startoptions.h"
#include "window/tform1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_StartOptions final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void folderArgument_data();
    void folderArgument();
    void deletedWorkingFolderStartsAtHome();
    void windowStartsInFolderWithoutScan();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void startErrorsShowControlCharacters_data();
    void startErrorsShowControlCharacters();
#ifndef Q_OS_WIN
    void withoutDisplay_data();
    void withoutDisplay();
#endif
    void qtTextsInTheUsersLanguage();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void tst_StartOptions::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    QVERIFY(QDir(m_tmp->path()).mkpath(u"projekt/výkresy"_s));
    QVERIFY(writeFile(m_tmp->filePath(u"projekt/a.dwg"_s), QByteArray()));
}

void tst_StartOptions::cleanup()
{
    QDir::setCurrent(QDir::tempPath());
    m_tmp.reset();
}

void tst_StartOptions::folderArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Relative to the temporary folder; empty for the current folder.
    QTest::addColumn<QString>("startFolder");

    QTest::newRow("none") << QStringList{} << -1 << QString();
    QTest::newRow("folder") << QStringList{u"projekt/výkresy"_s} << -1 << u"projekt/výkresy"_s;
    QTest::newRow("missing") << QStringList{u"nikde"_s} << 2 << QString();
    QTest::newRow("a file") << QStringList{u"projekt/a.dwg"_s} << 2 << QString();
    QTest::newRow("two folders") << QStringList{u"projekt"_s, u"projekt"_s} << 2 << QString();
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 2 << QString();
}

void tst_StartOptions::folderArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, startFolder);

    QVERIFY(QDir::setCurrent(m_tmp->path()));
    const StartOptions options(QStringList{u"tarvolin"_s} + arguments);
    QCOMPARE(options.exitCode().value_or(-1), exitCode);
    if (exitCode < 0)
        QCOMPARE(options.startFolder(), startFolder.isEmpty() ? QDir::currentPath() : m_tmp->filePath(startFolder));
}

void tst_StartOptions::deletedWorkingFolderStartsAtHome()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a process's current folder from being removed");
#endif
    const QString gone = m_tmp->filePath(u"gone"_s);
    QVERIFY(QDir().mkdir(gone));
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir().rmdir(gone));
    QCOMPARE(StartOptions({u"tarvolin"_s}).startFolder(), QDir::homePath());
}

void tst_StartOptions::windowStartsInFolderWithoutScan()
{
    const QString folder = m_tmp->filePath(u"projekt"_s);
    TForm1 window(QStringList{m_tmp->path()}, folder);
    // Shown once its read, on a thread of its own, is in.
    QTRY_COMPARE(window.findChild<DirectoryListBox *>(Controls::FolderList)->folder(),
                 QDir::toNativeSeparators(folder));
    // The start folder is no change of folder: its drawing is not collected.
    QCOMPARE(window.findChild<QListView *>(Controls::DrawingList)->model()->rowCount(), 0);
    QVERIFY(window.findChild<QPushButton *>(Controls::Save)->isEnabled());
}

void tst_StartOptions::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("help") << u"--help"_s << QByteArray("Usage: tarvolin [options] [FOLDER]\n");
    QTest::newRow("version") << u"--version"_s << QByteArray("tarvolin " TARVOLIN_VERSION "\n");
}

void tst_StartOptions::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, start);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    process.setProcessEnvironment(environment);
#ifdef Q_OS_WIN
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TARVOLIN_PROGRAM_NAME));
#else
    const QString program = QStringLiteral(TARVOLIN_PROGRAM);
#endif
    const ToolRun run = runProcess(process, program, {argument});
    QCOMPARE(run.exitCode, 0);
    QByteArray output = run.out;
#ifdef Q_OS_WIN
    // The C run time ends its lines with CR LF there.
    output.replace("\r\n", "\n");
#endif
    QVERIFY2(output.startsWith(start), output.constData());
}

void tst_StartOptions::startErrorsShowControlCharacters_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // A title sequence, a bell and a clear screen: what a hostile name
    // would have the terminal do.
    const QString hostile = u"\x1b]0;PWNED\x07\x1b[2J"_s;
    const QString shown = u"\\x1b]0;PWNED\\x07\\x1b[2J"_s;
    QTest::newRow("missing folder") << QStringList{u"nikde"_s + hostile}
                                    << u"tarvolin: 'nikde%1' does not exist"_s.arg(shown);
    QTest::newRow("folder and line break") << QStringList{u"nikde\ntarvolin: ok"_s}
                                           << u"tarvolin: 'nikde\\ntarvolin: ok' does not exist"_s;
    QTest::newRow("unknown option") << QStringList{u"--x"_s + hostile}
                                    << u"tarvolin: Unknown option 'x%1'."_s.arg(shown);
#ifndef Q_OS_WIN
    // Qt's own warning about the style named, before the folder is refused;
    // a Windows program's Qt messages go to the debugger, not to a terminal.
    QTest::newRow("Qt's message") << QStringList{u"-style"_s, u"x"_s + hostile, u"nikde"_s}
                                  << u"invalid style override 'x%1' passed"_s.arg(shown);
#endif
}

void tst_StartOptions::startErrorsShowControlCharacters()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QProcess process;
    process.setWorkingDirectory(m_tmp->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
#ifdef Q_OS_WIN
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TARVOLIN_PROGRAM_NAME));
#else
    const QString program = QStringLiteral(TARVOLIN_PROGRAM);
#endif
    const ToolRun run = runProcess(process, program, arguments);
    QCOMPARE(run.exitCode, 2);
    const QString errors = QString::fromLocal8Bit(run.err);
    QVERIFY2(errors.contains(message), qPrintable(errors));
    for (const char control : {'\x1b', '\x07'})
        QVERIFY2(!run.err.contains(control), run.err.toPercentEncoding().constData());
}

#ifndef Q_OS_WIN
void tst_StartOptions::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no folder") << QStringList() << int(StartOptions::NoDisplay)
                               << u"tarvolin: cannot open the window: no display could be reached"_s;
    QTest::newRow("good folder") << QStringList{u"projekt"_s} << int(StartOptions::NoDisplay)
                                 << u"tarvolin: cannot open the window: no display could be reached"_s;
    // The command line's own mistake comes first, as it would with a display.
    QTest::newRow("missing folder") << QStringList{u"nikde"_s} << 2 << u"tarvolin: 'nikde' does not exist"_s;
}

void tst_StartOptions::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QProcess process;
    process.setWorkingDirectory(m_tmp->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    process.setProcessEnvironment(environment);
    // Not Qt's abort(), which the runner would take for a crash.
    const ToolRun run = runProcess(process, QStringLiteral(TARVOLIN_PROGRAM), arguments);
    QCOMPARE(run.exitCode, exitCode);
    const QString errors = QString::fromLocal8Bit(run.err);
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY2(!errors.contains(u"einstall"_s), qPrintable(errors));
}
#endif

void tst_StartOptions::qtTextsInTheUsersLanguage()
{
    // What the save dialog and the message boxes say comes from Qt.
    const QString saveAs = QCoreApplication::translate("QFileDialog", "Save As");
    QCOMPARE(saveAs, u"Save As"_s);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    installQtTranslations(*QCoreApplication::instance());
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), u"Uložit jako"_s);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Zrušit"_s);
}

QTEST_MAIN(tst_StartOptions)
#include "tst_startoptions.moc"
