#include "testsupport/lists.h"
#include "testsupport/testfiles.h"
#ifndef Q_OS_WIN
#include "testsupport/deepfolders.h"
#include "testsupport/partcheck.h"
#include "testsupport/testfiles_posix.h"
#include "testsupport/testuser.h"
#endif
#include "testsupport/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// AddressSanitizer reserves terabytes of address space for its shadow
// memory: under any limit of it the tool can't start.
#if defined(__SANITIZE_ADDRESS__)
#define TARVOLIN_TEST_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVOLIN_TEST_ASAN
#endif
#endif

using namespace Qt::StringLiterals;

namespace {

using Result = ToolRun;

// How the tool's standard output is left to it.
enum class Stdout { Read, Closed, ReaderGone };

// Runs the tool with arguments; with a shell command, through bash, where
// "$@" stands for the tool and its arguments: for what only a shell sets up
// (a closed stream, a pipe, a removed current folder).
Result run(const QStringList &arguments, const QString &workingFolder, const QString &stdoutFile,
           const QString &shellCommand)
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    const QString program = QStringLiteral(TARVOLIN_SCRIPT_PROGRAM);
    if (shellCommand.isEmpty())
        return runProcess(process, program, arguments);
    // The shell's status is the tool's: with pipefail, the last failure in the pipe.
    return runProcess(process, u"bash"_s,
                      QStringList{ u"-c"_s, u"set -o pipefail; "_s + shellCommand, u"bash"_s, program } + arguments);
}

Result runTool(const QStringList &arguments, const QString &workingFolder = QString(),
               const QString &stdoutFile = QString(), Stdout stdoutKind = Stdout::Read)
{
    const QString command = stdoutKind == Stdout::Closed ? u"exec \"$@\" >&-"_s
        : stdoutKind == Stdout::ReaderGone             ? u"\"$@\" | true"_s
                                                        : QString();
    return run(arguments, workingFolder, stdoutFile, command);
}

#ifndef Q_OS_WIN
// Runs the tool as a user without root meets folders: root reads any
// folder, so as root it runs as the test user, in a fixture the test user
// may enter. An empty command when that can't be done here.
QStringList asUserCommand(const QStringList &arguments, const QString &fixture)
{
    QStringList command = QStringList{ QStringLiteral(TARVOLIN_SCRIPT_PROGRAM) } + arguments;
    if (::geteuid() != 0)
        return command;
    const QStringList asTester = asTestUser();
    if (asTester.isEmpty())
        return {};
    if (!QFile::setPermissions(fixture, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther))
        return {};
    return asTester + command;
}

// Why a test skips that asUserCommand can't run here.
QString noUserCommand()
{
    return testUserSkipReason("running the tool as another user takes setpriv");
}

// Whose a script is that the test user is to rewrite.
enum class Owner { Tester, RootWithTestersGroup, Root };
#endif

// The script spelled out line by line, independent of the tool's writer.
QByteArray script(const QStringList &paths)
{
    QByteArray bytes = "filedia\r\n0\r\n";
    for (const QString &path : paths) {
        bytes += "_open\r\n\"" + QFile::encodeName(path) + "\"\r\n";
        for (const char *line : { "_zoom", "_E", "_PURGE", "_B", "", "_N", "_qsave", "_close" })
            bytes += QByteArray(line) + "\r\n";
    }
    return bytes + "filedia\r\n1";
}

#ifdef Q_OS_WIN
// Windows forbids '"' and line breaks in names; there the name the script
// must refuse is one the ANSI code page can't hold, which the console's
// text then shows as '?'.
const QString Refused = u"日"_s;
const QString RefusedShown = u"?"_s;
#else
const QString Refused = u"\""_s;
const QString RefusedShown = Refused;
#endif

// A path as the tool shows it: with the system's own separators.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the tool prints as text (messages, help, version); on Windows the C
// run time ends its lines with CR LF.
QString textOf(const QByteArray &bytes)
{
    QString text = QString::fromLocal8Bit(bytes);
#ifdef Q_OS_WIN
    text.replace(u"\r\n"_s, u"\n"_s);
#endif
    return text;
}

QStringList lines(const QByteArray &text)
{
    return textOf(text).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class tst_ScriptCommand final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void noPathGivesEmptyScript();
    void folderGivesItsDrawings_data();
    void folderGivesItsDrawings();
    void sortedAcrossPaths();
    void savesToFile();
    void refusedEntryWritesNothing_data();
    void refusedEntryWritesNothing();
    void writeFailure_data();
    void writeFailure();
    void usageError_data();
    void usageError();
    void help();
    void cases_data();
    void cases();
    void everyRefusedNameReported();
    void unreadableFolder();
    void standardOutputFailures_data();
    void standardOutputFailures();
    void checkReportsWhatWouldDerailTheRun();
    void checkFindsWhatElseDerailsTheRun_data();
    void checkFindsWhatElseDerailsTheRun();
    void refusedNameStaysAnErrorWithAScriptToWrite();
    void folderTakingNoFileIsAFinding();
#ifndef Q_OS_WIN
    void folderTakingNoNewScript_data();
    void folderTakingNoNewScript();
#endif
    void listsAddTheirPaths_data();
    void listsAddTheirPaths();
    void listFromStandardInput();
    void missingListEntryIsAFindingUnderCheck();
    void badListWritesNothing_data();
    void badListWritesNothing();
    void listInAnotherEncoding_data();
    void listInAnotherEncoding();
    void endlessListEndsAtTheBound();
    void outOfMemoryIsAFailure();
    void recursiveTakesEveryFolderBelow();
    void recursiveReportsSkippedFoldersOnce();
#ifndef Q_OS_WIN
    void recursiveNamesSkippedFolders_data();
    void recursiveNamesSkippedFolders();
#endif
#ifndef Q_OS_WIN
    void hostileInvocation_data();
    void hostileInvocation();
    void plantedInStickyFolder_data();
    void plantedInStickyFolder();
#endif

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The temporary folder as the tool sees it from its current folder.
    QString m_root;
};

void tst_ScriptCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QDir(m_dir->path()).canonicalPath();
}

void tst_ScriptCommand::noPathGivesEmptyScript()
{
    const Result result = runTool({});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("filedia\r\n0\r\nfiledia\r\n1"));
    QCOMPARE(result.err, QByteArray());
}

void tst_ScriptCommand::folderGivesItsDrawings_data()
{
    QTest::addColumn<QString>("argument");

    QTest::newRow("absolute") << u"%1/drawings"_s;
    QTest::newRow("trailing separators") << u"%1/drawings//"_s;
    QTest::newRow("relative") << u"drawings"_s;
    QTest::newRow("dots resolved") << u"%1/drawings/.././drawings/."_s;
}

void tst_ScriptCommand::folderGivesItsDrawings()
{
    QFETCH(QString, argument);

    const QString folder = m_root + u"/drawings"_s;
    QVERIFY(QDir(m_root).mkpath(u"drawings/sub.dwg"_s));
    for (const QString &name : { u"a 1.dwg"_s, u"B.DWG"_s, u".hidden.dwg"_s, u"Výkres č.dwg"_s,
                                 u"notes.txt"_s, u"a.dwg.bak"_s })
        QVERIFY(writeFile(folder + u'/' + name, QByteArray()));
    const QStringList expected = drawingsIn(folder);
    QCOMPARE(expected.size(), 5);

    const Result result = runTool({ argument.replace(u"%1"_s, m_root) }, m_root);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, script(expected));
}

void tst_ScriptCommand::sortedAcrossPaths()
{
    QVERIFY(QDir(m_root).mkdir(u"x"_s));
    for (const QString &name : { u"gamma.dwg"_s, u"Alpha.DWG"_s, u"delta.dwg"_s })
        QVERIFY(writeFile(m_root + u"/x/"_s + name, QByteArray()));

    QVERIFY(writeFile(m_root + u"/beta.dwg"_s, QByteArray()));
    QVERIFY(writeFile(m_root + u"/0/Epsilon.dwg"_s, QByteArray()));

    // A later folder adds to what earlier paths gave; a file path counts as
    // it stands.
    const Result result = runTool(
        { u"--sort"_s, u"beta.dwg"_s, m_root + u"/x"_s, m_root + u"/0/Epsilon.dwg"_s }, m_root);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out,
             script({ native(m_root + u"/0/Epsilon.dwg"_s), native(m_root + u"/beta.dwg"_s),
                      native(m_root + u"/x/Alpha.DWG"_s), native(m_root + u"/x/delta.dwg"_s),
                      native(m_root + u"/x/gamma.dwg"_s) }));

    const Result unsorted = runTool({ u"beta.dwg"_s, u"x/Alpha.DWG"_s, u"beta.dwg"_s }, m_root);
    QCOMPARE(unsorted.out, script({ native(m_root + u"/beta.dwg"_s), native(m_root + u"/x/Alpha.DWG"_s),
                                    native(m_root + u"/beta.dwg"_s) }));
}

void tst_ScriptCommand::savesToFile()
{
    const QString target = m_root + u"/CISTI.scr"_s;
    QVERIFY(writeFile(target, QByteArray()));
    QVERIFY(writeFile(m_root + u"/d/A 1.dwg"_s, QByteArray()));

    const Result result = runTool({ u"-o"_s, target, m_root + u"/d/A 1.dwg"_s });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), script({ native(m_root + u"/d/A 1.dwg"_s) }));
}

void tst_ScriptCommand::refusedEntryWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("toFile");

#ifdef Q_OS_WIN
    QTest::newRow("outside the ANSI code page") << u"a 日本.dwg"_s << u"a ??.dwg"_s << false;
    QTest::newRow("outside the ANSI code page, to a file") << u"a 日本.dwg"_s << u"a ??.dwg"_s << true;
#else
    QTest::newRow("double quote") << u"a\" _erase.dwg"_s << u"a\" _erase.dwg"_s << false;
    QTest::newRow("line break") << u"a\n_erase.dwg"_s << u"a\\n_erase.dwg"_s << false;
    QTest::newRow("line break, to a file") << u"a\n_erase.dwg"_s << u"a\\n_erase.dwg"_s << true;
    // The CAD application takes a tab or an escape as a key; the terminal
    // showing the message must not obey the name's escape sequences.
    QTest::newRow("tab") << u"a\t.dwg"_s << u"a\\t.dwg"_s << true;
    QTest::newRow("terminal escape sequences")
        << u"a\x1b]0;PWNED\x07\x1b[2J\"x.dwg"_s << u"a\\x1b]0;PWNED\\x07\\x1b[2J\"x.dwg"_s << false;
    QTest::newRow("Ctrl+Z") << u"a\x1a.dwg"_s << u"a\\x1a.dwg"_s << true;
#endif
}

void tst_ScriptCommand::refusedEntryWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(bool, toFile);

    QVERIFY(QDir(m_root).mkdir(u"x"_s));
    QVERIFY(writeFile(m_root + u"/x/good.dwg"_s, QByteArray()));
    QVERIFY(writeFile(m_root + u"/x/"_s + name, QByteArray()));
    const QString target = m_root + u"/CISTI.scr"_s;
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old script");
    old.close();

    QStringList arguments { m_root + u"/x"_s };
    if (toFile)
        arguments << u"-o"_s << target;
    const Result result = runTool(arguments);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
    const QString message = textOf(result.err);
    QVERIFY2(message.startsWith(u"tarvolin-script: Drawing path \""_s
                                + native(m_root + u"/x/"_s + shown) + u'"'),
             qPrintable(message));
    QVERIFY2(message.endsWith(u"script.\n"_s), qPrintable(message));
    QVERIFY(std::none_of(message.cbegin(), message.cend() - 1, [](QChar c) { return c.unicode() < u' '; }));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old script"));
    QCOMPARE(QDir(m_root).entryList(QDir::Files | QDir::Hidden), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptCommand::writeFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stdoutFile");
    QTest::addColumn<QByteArray>("message");

#ifdef Q_OS_WIN
    // The system's own text for the code, then the run time's: a missing
    // folder is ERROR_PATH_NOT_FOUND, "Invalid filename" there.
    QTest::newRow("read-only file")
        << QStringList { u"-o"_s, u"%1/CISTI.scr"_s } << QString()
        << (u"cannot write '%1\\CISTI.scr': "_s + qt_error_string(ERROR_ACCESS_DENIED)
            + u" (File access denied)"_s).toLocal8Bit();
    QTest::newRow("missing folder")
        << QStringList { u"-o"_s, u"%1/missing/CISTI.scr"_s } << QString()
        << QByteArray("cannot write '%1\\missing\\CISTI.scr': folder '%1\\missing' does not exist "
                      "(Invalid filename)");
#else
    QTest::newRow("read-only file")
        << QStringList { u"-o"_s, u"%1/CISTI.scr"_s } << QString()
        << QByteArray("cannot write '%1/CISTI.scr': Permission denied (File access denied)");
    QTest::newRow("missing folder")
        << QStringList { u"-o"_s, u"%1/missing/CISTI.scr"_s } << QString()
        << QByteArray("cannot write '%1/missing/CISTI.scr': folder '%1/missing' does not exist "
                      "(File not found)");
    // Windows has no device that is always full.
    QTest::newRow("standard output full")
        << QStringList() << u"/dev/full"_s
        << QByteArray("cannot write to standard output: No space left on device (I/O error 28)");
#endif
}

void tst_ScriptCommand::writeFailure()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdoutFile);
    QFETCH(QByteArray, message);

    const QString target = m_root + u"/CISTI.scr"_s;
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old script");
    old.close();
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    for (QString &argument : arguments)
        argument.replace(u"%1"_s, m_root);
    QVERIFY(writeFile(m_root + u"/d/a.dwg"_s, QByteArray()));

    const Result result = runTool(arguments << m_root + u"/d/a.dwg"_s, QString(), stdoutFile);
    QCOMPARE(textOf(result.err),
             u"tarvolin-script: "_s + QString::fromLocal8Bit(message).replace(u"%1"_s, native(m_root))
                 + u'\n');
    QCOMPARE(result.exitCode, 1);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old script"));
}

void tst_ScriptCommand::usageError_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unknown option") << QStringList { u"--bogus"_s };
    QTest::newRow("output without file") << QStringList { u"-o"_s };
    QTest::newRow("output twice") << QStringList { u"-o"_s, u"a"_s, u"-o"_s, u"b"_s };
    QTest::newRow("output empty, as -o \"$OUT\" with OUT unset") << QStringList { u"-o"_s, QString() };
    QTest::newRow("output= empty") << QStringList { u"--output="_s };
    // A release between those named, a tag: the user learns the names.
    QTest::newRow("CAD release not named so")
        << QStringList { u"--check"_s, u"--cad-version"_s, u"2016"_s };
    QTest::newRow("CAD release as a tag") << QStringList { u"--check-only"_s, u"--cad-version=AC1027"_s };
    QTest::newRow("CAD release twice")
        << QStringList { u"--check"_s, u"--cad-version"_s, u"2013"_s, u"--cad-version"_s, u"2018"_s };
    // It would change nothing without the check: the user meant something else.
    QTest::newRow("CAD release without the check") << QStringList { u"--cad-version"_s, u"2013"_s };
}

void tst_ScriptCommand::usageError()
{
    QFETCH(QStringList, arguments);

    const Result result = runTool(arguments, m_root);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith("tarvolin-script: "), result.err.constData());
    QVERIFY(QDir(m_root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_ScriptCommand::help()
{
    const Result result = runTool({ u"--help"_s });
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.contains("--sort"));
    QVERIFY(result.out.contains("-o, --output <FILE>"));
    QVERIFY(result.out.contains("*.dwg"));
    // Batch jobs branch on the exit status: each one is told.
    QVERIFY(result.out.simplified().contains("3 the check found something, 4 written"));
    QCOMPARE(result.err, QByteArray());
}

void tst_ScriptCommand::cases_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // The first line on standard error; empty for none.
    QTest::addColumn<QString>("errorLine");
    // Whether %1/out.scr exists afterwards.
    QTest::addColumn<bool>("written");

    const QString out = u"%1/out.scr"_s;
    QTest::newRow("drawing") << QStringList{ u"-o"_s, out, u"x/a.dwg"_s } << 0 << QString() << true;
    QTest::newRow("missing folder")
        << QStringList{ u"-o"_s, out, u"nonexistent_dir"_s } << 1
        << u"tarvolin-script: 'nonexistent_dir' does not exist."_s << false;
    QTest::newRow("mistyped name beside a good one")
        << QStringList{ u"-o"_s, out, u"x/a.dwg"_s, u"x/b.dwg"_s } << 1
        << u"tarvolin-script: 'x/b.dwg' does not exist."_s << false;
    QTest::newRow("quoted glob")
        << QStringList{ u"-o"_s, out, u"x/*.dwg"_s } << 1
        << u"tarvolin-script: 'x/*.dwg' does not exist."_s << false;
    QTest::newRow("not a .dwg, taken with a warning")
        << QStringList{ u"-o"_s, out, u"x/notes.txt"_s } << 0
        << u"tarvolin-script: warning: 'x/notes.txt' does not end in .dwg; it is taken as given"_s
        << true;
    QTest::newRow(".DWG in capitals is a drawing")
        << QStringList{ u"-o"_s, out, u"x/C.DWG"_s } << 0 << QString() << true;
    QTest::newRow("dash is standard output")
        << QStringList{ u"-o"_s, u"-"_s, u"x/a.dwg"_s } << 0 << QString() << false;
    QTest::newRow("version") << QStringList{ u"--version"_s } << 0 << QString() << false;
}

void tst_ScriptCommand::cases()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errorLine);
    QFETCH(bool, written);

    for (const QString &name : { u"a.dwg"_s, u"C.DWG"_s, u"notes.txt"_s })
        QVERIFY(writeFile(m_root + u"/x/"_s + name, QByteArray()));
    for (QString &argument : arguments)
        argument.replace(u"%1"_s, m_root);

    const Result result = runTool(arguments, m_root);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(lines(result.err).value(0), native(errorLine));
    QCOMPARE(QFileInfo::exists(m_root + u"/out.scr"_s), written);
    if (arguments.contains(u"-"_s))
        QCOMPARE(result.out, script({ native(m_root + u"/x/a.dwg"_s) }));
    if (arguments.contains(u"--version"_s))
        QCOMPARE(textOf(result.out), u"tarvolin-script " TARVOLIN_VERSION "\n"_s);
}

void tst_ScriptCommand::everyRefusedNameReported()
{
    // Four missing names and a refused one: one run tells about all five.
    QVERIFY(writeFile(m_root + u"/q/say "_s + Refused + u"hi"_s + Refused + u".dwg"_s, QByteArray()));
    const Result few = runTool({ u"a.dwg"_s, u"q"_s, u"b.dwg"_s, u"c"_s, u"d/e.dwg"_s }, m_root);
    QCOMPARE(few.exitCode, 1);
    QCOMPARE(few.out, QByteArray());
    const QStringList reported = lines(few.err);
    QCOMPARE(reported.size(), 5);
    QCOMPARE(reported.mid(0, 4), (QStringList{ u"tarvolin-script: 'a.dwg' does not exist."_s,
                                               u"tarvolin-script: 'b.dwg' does not exist."_s,
                                               u"tarvolin-script: 'c' does not exist."_s,
                                               native(u"tarvolin-script: 'd/e.dwg' does not exist."_s) }));
    QVERIFY2(reported.at(4).contains(u"say "_s + RefusedShown + u"hi"_s + RefusedShown + u".dwg"_s),
             qPrintable(reported.at(4)));

    // Past a hundred lines the rest are counted.
    for (int i = 0; i < 104; ++i)
        QVERIFY(writeFile(m_root + u"/many/%1"_s.arg(i) + Refused + u".dwg"_s, QByteArray()));
    const Result many = runTool({ u"-o"_s, m_root + u"/out.scr"_s, m_root + u"/many"_s });
    QCOMPARE(many.exitCode, 1);
    const QStringList manyLines = lines(many.err);
    QCOMPARE(manyLines.size(), 101);
    QCOMPARE(manyLines.last(), u"tarvolin-script: and 4 more"_s);
    QVERIFY(!QFileInfo::exists(m_root + u"/out.scr"_s));
}

void tst_ScriptCommand::unreadableFolder()
{
#ifdef Q_OS_WIN
    QSKIP("Folder permission bits are a POSIX matter");
#else
    QVERIFY(QDir(m_root).mkpath(u"locked"_s));
    QVERIFY(writeFile(m_root + u"/locked/a.dwg"_s, QByteArray()));
    QVERIFY(QFile::setPermissions(m_root + u"/locked"_s, QFileDevice::Permissions()));
    const auto unlock = qScopeGuard([this] {
        QFile::setPermissions(m_root + u"/locked"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner);
    });
    const QStringList command = asUserCommand({ u"locked"_s }, m_root);
    if (command.isEmpty())
        QSKIP(qPrintable(noUserCommand()));
    QProcess process;
    process.setWorkingDirectory(m_root);
    process.start(command.first(), command.mid(1));
    QVERIFY(process.waitForFinished(30'000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
             u"tarvolin-script: cannot read folder 'locked': Permission denied.\n"_s);
#endif
}

void tst_ScriptCommand::standardOutputFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("stdoutKind");
    QTest::addColumn<QString>("stdoutFile");
    QTest::addColumn<QString>("reason");

    const QStringList help{ u"--help"_s };
    const QStringList scriptOfMany{ u"many"_s };
    QTest::newRow("help, closed") << help << int(Stdout::Closed) << QString()
                                  << u"Bad file descriptor (I/O error 9)"_s;
    QTest::newRow("help, full") << help << int(Stdout::Read) << u"/dev/full"_s
                                << u"No space left on device (I/O error 28)"_s;
    QTest::newRow("version, full") << QStringList{ u"--version"_s } << int(Stdout::Read) << u"/dev/full"_s
                                   << u"No space left on device (I/O error 28)"_s;
    QTest::newRow("script, closed") << scriptOfMany << int(Stdout::Closed) << QString()
                                    << u"Bad file descriptor (I/O error 9)"_s;
    QTest::newRow("script, reader gone") << scriptOfMany << int(Stdout::ReaderGone) << QString()
                                         << u"Broken pipe (I/O error 32)"_s;
}

void tst_ScriptCommand::standardOutputFailures()
{
#ifdef Q_OS_WIN
    QSKIP("/dev/full, sh and POSIX descriptors");
#else
    QFETCH(QStringList, arguments);
    QFETCH(int, stdoutKind);
    QFETCH(QString, stdoutFile);
    QFETCH(QString, reason);

    // More than a pipe holds, so the writer is still at it when its reader goes.
    QVERIFY(QDir(m_root).mkdir(u"many"_s));
    for (int i = 0; i < 3000; ++i)
        QVERIFY(writeFile(m_root + u"/many/drawing number %1 of a long series.dwg"_s.arg(i), QByteArray()));
    const Result result = runTool(arguments, m_root, stdoutFile, Stdout(stdoutKind));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromLocal8Bit(result.err),
             u"tarvolin-script: cannot write to standard output: "_s + reason + u'\n');
#endif
}

void tst_ScriptCommand::checkReportsWhatWouldDerailTheRun()
{
    const QString folder = m_root + u"/c"_s;
    const auto at = [&folder](const QString &name) { return native(folder + u'/' + name); };
    QVERIFY(writeFile(at(u"a.dwg"_s), "AC1032"));
    QVERIFY(writeFile(at(u"locked.dwg"_s), QByteArray("AC1027") + QByteArray(50, '\0')));
    QVERIFY(writeFile(at(u"locked.dwl"_s), "jnovak\r\nPC-042\r\nTue Dec 15 17:32:11 2026\r\n"));
    // Taken before the drawing's last save: left behind, most likely.
    QVERIFY(setModified(at(u"locked.dwl"_s), QFileInfo(at(u"locked.dwg"_s)).lastModified().addSecs(-60)));
    QVERIFY(writeFile(at(u"ro.dwg"_s), QByteArray("AC1018") + QByteArray(50, '\0')));
    QVERIFY(QFile::setPermissions(at(u"ro.dwg"_s), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(writeFile(at(u"y.dwg"_s), "a text file\n"));
    QVERIFY(QDir(folder).mkdir(u"x.dwg"_s));
    const QStringList entries = drawingsIn(folder) + QStringList{ at(u"a.dwg"_s) };
    const int firstA = int(entries.indexOf(at(u"a.dwg"_s))) + 1;

    // The script is written as without the check.
    const Result written = runTool({ u"--check"_s, u"-o"_s, m_root + u"/out.scr"_s, u"c"_s, u"c/a.dwg"_s },
                                   m_root);
    QCOMPARE(written.exitCode, 3);
    QCOMPARE(written.out, QByteArray());
    QCOMPARE(fileContent(m_root + u"/out.scr"_s), script(entries));
    QStringList reported = lines(written.err);
    QCOMPARE(reported.size(), 6);
    // The versions oldest first, whatever the order of the list.
    QCOMPARE(reported.takeLast(),
             u"tarvolin-script: checked 6 drawings, 5 findings; versions: 2004 (AC1018) 1, 2013 (AC1027) 1, "
             "2018 and later (AC1032) 2"_s);
    QCOMPARE(sorted(reported),
             sorted(QStringList{ at(u"locked.dwg"_s) + u": in use (lock file "_s + at(u"locked.dwl"_s)
                          + u"), held by jnovak on PC-042 since 2026-12-15 17:32, probably stale (older than "
                            "the drawing)"_s,
                      at(u"ro.dwg"_s) + u": read-only"_s, at(u"x.dwg"_s) + u": not a regular file"_s,
                      at(u"y.dwg"_s) + u": not a drawing (no DWG version tag at its start)"_s,
                      at(u"a.dwg"_s) + u": listed more than once (first as drawing %1)"_s.arg(firstA) }));

    // --check-only writes nothing, not even to the standard output.
    const Result only = runTool({ u"--check-only"_s, u"c"_s }, m_root);
    QCOMPARE(only.exitCode, 3);
    QCOMPARE(only.out, QByteArray());
    QCOMPARE(lines(only.err).size(), 5);

    // Nothing found: status 0, and the script goes where it always goes.
    const Result clean = runTool({ u"--check"_s, u"c/a.dwg"_s }, m_root);
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(clean.out, script({ at(u"a.dwg"_s) }));
    QCOMPARE(lines(clean.err),
             QStringList{ u"tarvolin-script: checked 1 drawing, 0 findings; versions: 2018 and later (AC1032) 1"_s });

    // Errors stay errors: a missing PATH writes nothing and checks nothing.
    const Result missing = runTool({ u"--check"_s, u"-o"_s, m_root + u"/none.scr"_s, u"c/gone.dwg"_s }, m_root);
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(lines(missing.err),
             QStringList{ u"tarvolin-script: '%1' does not exist."_s.arg(native(u"c/gone.dwg"_s)) });
    QVERIFY(!QFileInfo::exists(m_root + u"/none.scr"_s));

    const Result both = runTool({ u"--check-only"_s, u"-o"_s, m_root + u"/none.scr"_s, u"c"_s }, m_root);
    QCOMPARE(both.exitCode, 2);
    QVERIFY(!QFileInfo::exists(m_root + u"/none.scr"_s));
}

void tst_ScriptCommand::checkFindsWhatElseDerailsTheRun_data()
{
    // The one drawing checked, in a folder of its own.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    // What follows "path: " on its line; empty for no finding.
    QTest::addColumn<QString>("finding");
    // What follows "versions: " on the last line.
    QTest::addColumn<QString>("versions");

    const QString corrupt = u"corrupt (empty or without its DWG header, as a crash during a save leaves it)"_s;
    const QStringList check{ u"--check"_s };
    QTest::newRow("empty file") << u"a.dwg"_s << QByteArray() << check << corrupt << u"none"_s;
    QTest::newRow("zero bytes where the header belongs")
        << u"a.dwg"_s << QByteArray(2048, '\0') << check << corrupt << u"none"_s;
    QTest::newRow("text") << u"a.dwg"_s << QByteArray("some text") << check
                          << u"not a drawing (no DWG version tag at its start)"_s << u"none"_s;
    QTest::newRow("R1.4's tag") << u"a.dwg"_s << QByteArray("AC1.40\0\0\0\0", 10) << check << QString()
                                << u"R1.4 (AC1.40) 1"_s;
    QTest::newRow("R1.2's tag") << u"a.dwg"_s << QByteArray("AC1.2\0\x01\x02", 8) << check << QString()
                                << u"R1.2 (AC1.2) 1"_s;
    QTest::newRow("R11 and R12's tag") << u"a.dwg"_s << QByteArray("AC1009") << check << QString()
                                       << u"R11/R12 (AC1009) 1"_s;
    const QStringList cad2013{ u"--check"_s, u"--cad-version"_s, u"2013"_s };
    QTest::newRow("2018 drawing, CAD 2013")
        << u"a.dwg"_s << QByteArray("AC1032") << cad2013
        << u"newer than CAD release 2013 opens: 2018 and later (AC1032)"_s << u"2018 and later (AC1032) 1"_s;
    QTest::newRow("2013 drawing, CAD 2013") << u"a.dwg"_s << QByteArray("AC1027") << cad2013 << QString()
                                            << u"2013 (AC1027) 1"_s;
    QTest::newRow("R14 drawing, CAD r12, --check-only")
        << u"a.dwg"_s << QByteArray("AC1014") << QStringList{ u"--cad-version=r12"_s, u"--check-only"_s }
        << u"newer than CAD release R11/R12 opens: R14 (AC1014)"_s << u"R14 (AC1014) 1"_s;
    // Without a script to write it is a finding among the others; with one,
    // it stays the error that writes nothing.
    QTest::newRow("name the script can't hold, --check-only")
        << u"a "_s + Refused + u".dwg"_s << QByteArray("AC1032") << QStringList{ u"--check-only"_s }
        << u"name the script cannot hold (a double quote, a control character, or a character the "
           "script's encoding lacks)"_s
        << u"2018 and later (AC1032) 1"_s;
#ifdef Q_OS_WIN
    // 11 characters of "C:\users\...\" and more make it 260 and more.
    QTest::newRow("path of 260 characters")
        << QString(250, u'x') + u".dwg"_s << QByteArray("AC1032") << check
        << u"path too long (%1 characters; the CAD application opens none of 260 or more)"_s
        << u"2018 and later (AC1032) 1"_s;
#endif
}

void tst_ScriptCommand::checkFindsWhatElseDerailsTheRun()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, finding);
    QFETCH(QString, versions);

    const QString path = native(m_root + u"/f/"_s + name);
    QVERIFY(writeFile(path, content));
    const Result result = runTool(options + QStringList{ path });
    QStringList expected;
    // The path as the console's code page shows it.
    const QString shown = QString(path).replace(Refused, RefusedShown);
    if (!finding.isEmpty())
        expected.append(shown + u": "_s + (finding.contains(u"%1"_s) ? finding.arg(path.size()) : finding));
    expected.append(u"tarvolin-script: checked 1 drawing, %1; versions: %2"_s.arg(
        finding.isEmpty() ? u"0 findings"_s : u"1 finding"_s, versions));
    QCOMPARE(lines(result.err), expected);
    QCOMPARE(result.exitCode, finding.isEmpty() ? 0 : 3);
    if (options.contains(u"--check-only"_s))
        QCOMPARE(result.out, QByteArray());
    else
        QCOMPARE(result.out, script({ path }));
}

void tst_ScriptCommand::refusedNameStaysAnErrorWithAScriptToWrite()
{
    // --check-only reports it as a finding (checkFindsWhatElseDerailsTheRun);
    // a script that can't hold it is not written, as without the check.
    const QString path = native(m_root + u"/f/a "_s + Refused + u".dwg"_s);
    QVERIFY(writeFile(path, "AC1032"));
    const Result result = runTool({ u"--check"_s, u"-o"_s, m_root + u"/out.scr"_s, path });
    QCOMPARE(result.exitCode, 1);
    const QStringList reported = lines(result.err);
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().startsWith(u"tarvolin-script: Drawing path \""_s), qPrintable(reported.first()));
    QVERIFY(!QFileInfo::exists(m_root + u"/out.scr"_s));
}

void tst_ScriptCommand::folderTakingNoFileIsAFinding()
{
#ifdef Q_OS_WIN
    QSKIP("Folder permission bits are a POSIX matter");
#else
    // No write bit for anyone: root's save fails there too.
    QVERIFY(writeFile(m_root + u"/ro/a.dwg"_s, "AC1032"));
    QVERIFY(QFile::setPermissions(m_root + u"/ro"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto restore = qScopeGuard([this] {
        QFile::setPermissions(m_root + u"/ro"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner);
    });
    const Result result = runTool({ u"--check-only"_s, u"ro"_s }, m_root);
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(lines(result.err),
             (QStringList{ m_root + u"/ro/a.dwg: folder not writable (the CAD application saves beside the "
                                    "drawing)"_s,
                           u"tarvolin-script: checked 1 drawing, 1 finding; versions: 2018 and later (AC1032) 1"_s }));
#endif
}

#ifndef Q_OS_WIN
void tst_ScriptCommand::folderTakingNoNewScript_data()
{
    QTest::addColumn<QStringList>("options");
    // The scripts in the folder before the save, and their mode and owner.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Owner>("owner");
    // Standard error's one line when the save fails; none when it succeeds.
    QTest::addColumn<QString>("message");

    // A project folder on a file server: its scripts may be changed, but no
    // file may be added. Whichever bit lets the user write the script, it is
    // rewritten in place.
    const QStringList script{ u"CISTI.scr"_s };
    QTest::newRow("the user's script") << QStringList() << script << 0600 << Owner::Tester << QString();
    QTest::newRow("a script the user's group may write")
        << QStringList() << script << 0660 << Owner::RootWithTestersGroup << QString();
    QTest::newRow("a script anyone may write") << QStringList() << script << 0666 << Owner::Root << QString();
    QTest::newRow("parts of a split") << QStringList{ u"--split"_s, u"2"_s }
                                      << QStringList{ u"CISTI-1.scr"_s, u"CISTI-2.scr"_s } << 0600 << Owner::Tester
                                      << QString();
    // Nothing to rewrite, or the script refuses too: the save fails, nothing changes.
    const QString refused =
        u"tarvolin-script: cannot write 'projekt/CISTI.scr': Permission denied (File access denied)"_s;
    QTest::newRow("no script yet") << QStringList() << QStringList() << 0 << Owner::Tester << refused;
    QTest::newRow("read-only script") << QStringList() << script << 0444 << Owner::Tester << refused;
}

void tst_ScriptCommand::folderTakingNoNewScript()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, existing);
    QFETCH(int, mode);
    QFETCH(Owner, owner);
    QFETCH(QString, message);

    // Root may add files anywhere: the save runs as a user without root.
    const QStringList asTester = asTestUser();
    if (asTester.isEmpty())
        QSKIP(qPrintable(testUserSkipReason("running the tool as another user takes root, setpriv")));
    const UserIds tester = *testUser();
    const auto asTesterRun = [&](const QStringList &command) {
        return runProgram(asTester.first(), asTester.mid(1) + command, m_root);
    };

    // Root's folder, which the test user may enter and read, not add to.
    const QString folder = m_root + u"/projekt"_s;
    QVERIFY(QDir().mkpath(folder));
    for (const QString &path : { m_root, folder })
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    QVERIFY(writeFile(m_root + u"/d/a.dwg"_s, "AC1032", 0644));
    QVERIFY(writeFile(m_root + u"/d/b.dwg"_s, "AC1032", 0644));
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"/d"_s).constData(), 0755), 0);
    // Longer than the new script: what is not truncated shows at its end.
    const QByteArray old(4096, 'o');
    QList<struct stat> before;
    for (const QString &name : std::as_const(existing)) {
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        QVERIFY(writeFile(folder + u'/' + name, old, mode_t(mode)));
        QCOMPARE(::chown(path.constData(), owner == Owner::Tester ? tester.uid : 0,
                         owner == Owner::Root ? 0 : tester.gid),
                 0);
        QCOMPARE(::stat(path.constData(), &before.emplace_back()), 0);
    }
    // Else the folder refuses nothing and the save below proves nothing.
    QVERIFY(asTesterRun({ u"touch"_s, u"projekt/probe"_s }).exitCode > 0);
    QCOMPARE(entriesOf(folder), existing);

    const ToolRun result = asTesterRun(QStringList{ QStringLiteral(TARVOLIN_SCRIPT_PROGRAM) } + options
                                       + QStringList{ u"-o"_s, u"projekt/CISTI.scr"_s, u"d"_s });
    QCOMPARE(lines(result.err), message.isEmpty() ? QStringList() : QStringList{ message });
    QCOMPARE(result.exitCode, message.isEmpty() ? 0 : 1);
    QCOMPARE(entriesOf(folder), existing);
    QStringList scripts;
    for (qsizetype i = 0; i < existing.size(); ++i) {
        scripts.append(folder + u'/' + existing.at(i));
        // The same file, still its owner's, with its mode.
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(scripts.last()).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.at(i).st_ino);
        QCOMPARE(after.st_uid, before.at(i).st_uid);
        QCOMPARE(after.st_gid, before.at(i).st_gid);
        QCOMPARE(after.st_mode, before.at(i).st_mode);
        if (!message.isEmpty())
            QCOMPARE(fileContent(scripts.last()), old);
    }
    if (!message.isEmpty())
        return;
    const QStringList drawings = drawingsIn(m_root + u"/d"_s);
    if (options.isEmpty()) {
        QCOMPARE(fileContent(folder + u"/CISTI.scr"_s), script(drawings));
    } else {
        const QString problem = partsProblem(scripts, drawings, true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}
#endif

void tst_ScriptCommand::listsAddTheirPaths_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("paths");
    // What the script must hold, relative to the temporary folder.
    QTest::addColumn<QStringList>("expected");
    // What the tool warns of, if anything.
    QTest::addColumn<QString>("warning");

    QTest::newRow("LF") << QByteArray("%1/x/a.dwg\n%1/x/b.dwg\n") << QStringList()
                        << QStringList{ u"x/a.dwg"_s, u"x/b.dwg"_s } << QString();
    QTest::newRow("CR LF, empty lines, no end")
        << QByteArray("\r\n%1/x/b.dwg\r\n\r\n%1/x/a.dwg") << QStringList()
        << QStringList{ u"x/b.dwg"_s, u"x/a.dwg"_s } << QString();
    // Unlike a PATH, as the window's "->" takes a name: a folder is one
    // drawing, "." and ".." stay, a blank at the end belongs to the name.
    QTest::newRow("a folder, as it stands")
        << QByteArray("%1/x/b.dwg\n%1/slo\xc5\xbeka.dwg\n") << QStringList()
        << QStringList{ u"x/b.dwg"_s, u"složka.dwg"_s } << QString();
    QTest::newRow("dots, as they stand") << QByteArray("%1/y/../x/./a.dwg\n") << QStringList()
                                         << QStringList{ u"y/../x/./a.dwg"_s } << QString();
#ifndef Q_OS_WIN
    // Windows drops a blank at the end of a name.
    QTest::newRow("a blank at the end")
        << QByteArray("%1/x/t.dwg \r\n") << QStringList() << QStringList{ u"x/t.dwg "_s }
        << u"tarvolin-script: warning: '%1/x/t.dwg ' (in list 'list.txt') does not end in .dwg; it is taken as "
           "given"_s;
#endif
    QTest::newRow("before the PATHs") << QByteArray("%1/x/b.dwg\n") << QStringList{ u"x/a.dwg"_s }
                                      << QStringList{ u"x/b.dwg"_s, u"x/a.dwg"_s } << QString();
    const QStringList scripted{ u"x/b.dwg"_s, u"x/a.dwg"_s, u"x/b.dwg"_s };
    QTest::newRow("a script this program wrote") << QByteArray("<script>") << QStringList() << scripted << QString();
    QTest::newRow("a script an editor saved again")
        << QByteArray("<edited script>") << QStringList() << scripted << QString();
}

void tst_ScriptCommand::listsAddTheirPaths()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);

    for (const QString &name : { u"x/a.dwg"_s, u"x/b.dwg"_s, u"složka.dwg/c.dwg"_s })
        QVERIFY(writeFile(m_root + u'/' + name, "AC1032"));
#ifndef Q_OS_WIN
    QVERIFY(writeFile(m_root + u"/x/t.dwg "_s, "AC1032"));
#endif
    QVERIFY(QDir(m_root).mkdir(u"y"_s));
    if (list.endsWith("script>")) {
        QCOMPARE(runTool({ u"-o"_s, u"old.scr"_s, u"x/b.dwg"_s, u"x/a.dwg"_s, u"x/b.dwg"_s }, m_root).exitCode, 0);
        const QByteArray old = fileContent(m_root + u"/old.scr"_s);
        // Line ends as on Linux, one after the last line, an empty line.
        list = list == "<script>" ? old : "\xef\xbb\xbf" + QByteArray(old).replace("\r\n", "\n") + "\n\n";
    }
    QVERIFY(writeFile(m_root + u"/list.txt"_s, list.replace("%1", QFile::encodeName(m_root))));
    QStringList absolute;
    for (const QString &path : expected)
        absolute.append(native(m_root + u'/' + path));

    const Result result = runTool(QStringList{ u"--list"_s, u"list.txt"_s } + paths, m_root);
    QCOMPARE(lines(result.err), warning.isEmpty() ? QStringList() : QStringList{ warning.arg(native(m_root)) });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, script(absolute));
}

void tst_ScriptCommand::listFromStandardInput()
{
    QVERIFY(writeFile(m_root + u"/x/a.dwg"_s, "AC1032"));
    QVERIFY(writeFile(m_root + u"/more.txt"_s, QFile::encodeName(m_root) + "/x/a.dwg\n"));
    const Result both = runProgram(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM),
                                   { u"--list"_s, u"-"_s, u"--list"_s, u"more.txt"_s, u"--sort"_s }, m_root,
                                   "\xef\xbb\xbf" + QFile::encodeName(m_root) + "/x/a.dwg\r\n"
                                       + QFile::encodeName(m_root) + "/x/a.dwg\r\n");
    QCOMPARE(both.err, QByteArray());
    QCOMPARE(both.exitCode, 0);
    const QString a = native(m_root + u"/x/a.dwg"_s);
    QCOMPARE(both.out, script({ a, a, a }));

    const Result twice = runTool({ u"--list"_s, u"-"_s, u"--list"_s, u"-"_s }, m_root);
    QCOMPARE(twice.exitCode, 2);
}

void tst_ScriptCommand::missingListEntryIsAFindingUnderCheck()
{
    QVERIFY(writeFile(m_root + u"/x/a.dwg"_s, "AC1032"));
    const QString gone = m_root + u"/x/gone.dwg"_s;
    QVERIFY(writeFile(m_root + u"/list.txt"_s,
                      QFile::encodeName(m_root) + "/x/a.dwg\n" + QFile::encodeName(gone) + "\n"));

    const Result plain = runTool({ u"--list"_s, u"list.txt"_s }, m_root);
    QCOMPARE(plain.exitCode, 1);
    QCOMPARE(plain.out, QByteArray());
    QCOMPARE(lines(plain.err),
             QStringList{ u"tarvolin-script: '%1' (in list 'list.txt') does not exist."_s.arg(native(gone)) });

    const Result checked = runTool({ u"--check"_s, u"--list"_s, u"list.txt"_s }, m_root);
    QCOMPARE(checked.exitCode, 3);
    QCOMPARE(checked.out, script({ native(m_root + u"/x/a.dwg"_s), native(gone) }));
    QCOMPARE(lines(checked.err).value(0), native(gone) + u": missing"_s);
}

void tst_ScriptCommand::badListWritesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // "%1" stands for the test's folder.
    QTest::newRow("binary") << QByteArray("%1/x/a.dwg\nAC1032\0\0\x1f", 20)
                            << u"list 'bad.txt' is neither a drawing list nor a cleaning script: line 2: "
                               "a NUL byte: binary data, not text."_s;
#ifndef Q_OS_WIN
    // Windows reads it in its ANSI code page (listInAnotherEncoding).
    QTest::newRow("Windows-1250 text")
        << QByteArray("%1/x/a.dwg\r\n%1/x/V\xfdkres.dwg\r\n")
        << u"list 'bad.txt' is neither a drawing list nor a cleaning script: line 2: not UTF-8 text."_s;
#endif
    // A line is an absolute path as it stands, nothing else.
    QTest::newRow("a note") << QByteArray("toto je poznamka\n%1/x/a.dwg\n")
                            << u"list 'bad.txt' is neither a drawing list nor a cleaning script: line 1: not an "
                               "absolute path."_s;
    QTest::newRow("a leading blank")
        << QByteArray("%1/x/a.dwg\n  %1/x/a.dwg\n")
        << u"list 'bad.txt' is neither a drawing list nor a cleaning script: line 2: not an absolute path (it "
           "starts with a blank)"_s;
    QTest::newRow("a relative path") << QByteArray("%1/x/a.dwg\r\nx/a.dwg\r\n")
                                     << u"list 'bad.txt' is neither a drawing list nor a cleaning script: line 2: "
                                        "not an absolute path."_s;
    QTest::newRow("script of another shape")
        << QByteArray("filedia\r\n0\r\n_open\r\n\"%1/x/a.dwg\"\r\n_qsave\r\n_close\r\nfiledia\r\n1")
        << u"list 'bad.txt' is neither a drawing list nor a cleaning script: a cleaning script of another "
           "shape: line 5: expected \"_zoom\" after the drawing's path, found \"_qsave\""_s;
    QTest::newRow("script cut short")
        << QByteArray("filedia\n0\n_open\n\"%1/x/a.dwg\"\n_zoom\n")
        << u"list 'bad.txt' is neither a drawing list nor a cleaning script: a cleaning script of another "
           "shape: the script ends after line 5 in the middle of a drawing's block."_s;
    QTest::newRow("a line too long")
        << QByteArray("%1/x/a.dwg\n/") + QByteArray(128 * 1024, 'a') + "\n"
        << u"list 'bad.txt' is neither a drawing list nor a cleaning script: line 2: longer than 131072 "
           "bytes."_s;
#ifdef Q_OS_WIN
    // Windows words the reason in the user's own language.
    const QString notFound = qt_error_string(ERROR_FILE_NOT_FOUND);
#else
    const QString notFound = u"No such file or directory"_s;
#endif
    QTest::newRow("missing") << QByteArray()
                             << u"cannot read list 'bad.txt': %1 (File not found)"_s.arg(notFound);
}

void tst_ScriptCommand::badListWritesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QVERIFY(writeFile(m_root + u"/x/a.dwg"_s, "AC1032"));
    if (!content.isEmpty())
        QVERIFY(writeFile(m_root + u"/bad.txt"_s, content.replace("%1", QFile::encodeName(m_root))));
    const Result result = runTool({ u"-o"_s, u"out.scr"_s, u"--list"_s, u"bad.txt"_s, u"x/a.dwg"_s }, m_root);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(lines(result.err), QStringList{ u"tarvolin-script: "_s + message });
    QVERIFY(!QFileInfo::exists(m_root + u"/out.scr"_s));
}

void tst_ScriptCommand::listInAnotherEncoding_data()
{
    // Variables set for the tool ("NAME=value"), or taken away ("NAME").
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("standardInput");
    // Whether the list is read as Windows-1250.
    QTest::addColumn<bool>("fallsBack");

#ifdef Q_OS_WIN
    // The tests' Windows is Czech: its ANSI code page is Windows-1250.
    QTest::newRow("ANSI code page") << QStringList() << false << true;
    QTest::newRow("ANSI code page, standard input") << QStringList() << true << true;
#else
    QTest::newRow("C locale") << QStringList() << false << false;
    QTest::newRow("Czech LANG") << QStringList{ u"LC_ALL"_s, u"LANG=cs_CZ.UTF-8"_s } << false << true;
    QTest::newRow("Czech LC_ALL, standard input") << QStringList{ u"LC_ALL=cs_CZ.UTF-8"_s } << true << true;
    QTest::newRow("Czech LANG under another LC_ALL")
        << QStringList{ u"LC_ALL=en_GB.UTF-8"_s, u"LANG=cs_CZ.UTF-8"_s } << false << false;
#endif
}

void tst_ScriptCommand::listInAnotherEncoding()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, standardInput);
    QFETCH(bool, fallsBack);

    const QStringList drawings{ m_root + u"/x/a.dwg"_s, m_root + u"/x/Výkres č.dwg"_s };
    for (const QString &drawing : drawings)
        QVERIFY(writeFile(drawing, "AC1032"));
    const QByteArray list = QFile::encodeName(m_root) + "/x/a.dwg\r\n" + QFile::encodeName(m_root)
        + "/x/V\xfdkres \xe8.dwg\r\n";
    QVERIFY(writeFile(m_root + u"/seznam.txt"_s, list));

    QProcess tool;
    tool.setWorkingDirectory(m_root);
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : environment) {
        const qsizetype equals = variable.indexOf(u'=');
        if (equals < 0)
            variables.remove(variable);
        else
            variables.insert(variable.left(equals), variable.mid(equals + 1));
    }
    tool.setProcessEnvironment(variables);
    const Result result = runProcess(tool, QStringLiteral(TARVOLIN_SCRIPT_PROGRAM),
                                     { u"--list"_s, standardInput ? u"-"_s : u"seznam.txt"_s, u"-o"_s, u"out.scr"_s },
                                     standardInput ? list : QByteArray());

    const QString shown = standardInput ? u"the standard input"_s : u"list 'seznam.txt'"_s;
    if (fallsBack) {
        // A notice, and the script as for a list in UTF-8.
        QCOMPARE(lines(result.err),
                 QStringList{ u"tarvolin-script: %1 is not UTF-8; read as Windows-1250"_s.arg(shown) });
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(fileContent(m_root + u"/out.scr"_s), script({ native(drawings.at(0)), native(drawings.at(1)) }));
    } else {
        QCOMPARE(lines(result.err),
                 QStringList{ u"tarvolin-script: %1 is neither a drawing list nor a cleaning script: line 2: not "
                              "UTF-8 text."_s.arg(shown) });
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!QFileInfo::exists(m_root + u"/out.scr"_s));
    }
}

namespace {

// Writes blocks of block to tool's standard input for as long as it runs, as
// `yes` would, up to limit bytes; how many it wrote.
qint64 feedUntilItEnds(QProcess &tool, const QByteArray &block, qint64 limit)
{
    qint64 written = 0;
    while (tool.state() == QProcess::Running && written < limit) {
        if (tool.write(block) != block.size() || !tool.waitForBytesWritten(30'000))
            break;
        written += block.size();
    }
    tool.waitForFinished(30'000);
    return written;
}

} // namespace

void tst_ScriptCommand::endlessListEndsAtTheBound()
{
    QVERIFY(writeFile(m_root + u"/x/a.dwg"_s, "AC1032"));
    QProcess tool;
    tool.setWorkingDirectory(m_root);
    tool.start(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), { u"--list"_s, u"-"_s, u"-o"_s, u"out.scr"_s });
    QVERIFY(tool.waitForStarted());
    // Refused at the bound before any is looked for on the disk.
    const QByteArray line = QFile::encodeName(QDir::rootPath()) + "x/a.dwg\n";
    const qint64 written = feedUntilItEnds(tool, line.repeated(8192), 16 * 2'000'000 * line.size());

    QCOMPARE(tool.state(), QProcess::NotRunning);
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(lines(tool.readAllStandardError()),
             QStringList{ u"tarvolin-script: the standard input is neither a drawing list nor a cleaning "
                          "script: line 2000001: more than 2000000 drawings."_s });
    // It stopped reading at the bound, not at the end of what it was given.
    QVERIFY2(written < 4 * 2'000'000 * line.size(), qPrintable(QString::number(written)));
    QVERIFY(!QFileInfo::exists(m_root + u"/out.scr"_s));
}

void tst_ScriptCommand::outOfMemoryIsAFailure()
{
#if defined(Q_OS_WIN)
    QSKIP("address-space limits are set up with POSIX calls");
#elif defined(TARVOLIN_TEST_ASAN)
    QSKIP("built with AddressSanitizer, which can't start under an address-space limit");
#else
    QProcess tool;
    tool.setWorkingDirectory(m_root);
    // Room to start, and for a few thousand long paths at most.
    tool.setChildProcessModifier([] {
        const rlimit limit{ 512 << 20, 512 << 20 };
        ::setrlimit(RLIMIT_AS, &limit);
    });
    tool.start(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), { u"--list"_s, u"-"_s, u"-o"_s, u"out.scr"_s });
    QVERIFY(tool.waitForStarted());
    // Lines within the bound, each a path of 100,000 characters: a list of
    // them fills any memory long before it reaches the bound of drawings.
    const QByteArray line = '/' + QByteArray(99'999, 'a') + '\n';
    feedUntilItEnds(tool, line.repeated(16), qint64(8) << 30);

    QCOMPARE(tool.state(), QProcess::NotRunning);
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(tool.readAllStandardError(), QByteArray("tarvolin-script: out of memory\n"));
    QVERIFY(!QFileInfo::exists(m_root + u"/out.scr"_s));
#endif
}

void tst_ScriptCommand::recursiveTakesEveryFolderBelow()
{
    for (const QString &name : { u"t/top.dwg"_s, u"t/sub/a.dwg"_s, u"t/sub/deeper/b.DWG"_s, u"t/.hid/c.dwg"_s,
                                 u"t/x.dwg/inside.dwg"_s, u"t/sub2/notes.txt"_s, u"elsewhere/far.dwg"_s })
        QVERIFY(writeFile(m_root + u'/' + name, "AC1032"));
    QVERIFY(QFile::link(u".."_s, m_root + u"/t/sub/up"_s));
    QVERIFY(QFile::link(m_root + u"/elsewhere"_s, m_root + u"/t/out"_s));

    // A folder's drawings, then each sub-folder's, in the file system's order.
    const std::function<QStringList(const QString &)> walk = [&walk](const QString &folder) {
        QStringList paths = drawingsIn(folder);
        for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoSymLinks | QDir::Hidden
                                                              | QDir::NoDotAndDotDot,
                                                          QDir::Unsorted))
            paths += walk(folder + u'/' + name);
        return paths;
    };
    const QStringList expected = walk(m_root + u"/t"_s);
    QCOMPARE(expected.size(), 6);

    const Result result = runTool({ u"-r"_s, u"t"_s }, m_root);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, script(expected));
    // Without it, the folder alone, as before.
    QCOMPARE(runTool({ u"t"_s }, m_root).out, script(drawingsIn(m_root + u"/t"_s)));
}

void tst_ScriptCommand::recursiveReportsSkippedFoldersOnce()
{
#ifdef Q_OS_WIN
    QSKIP("paths too long to open are a POSIX fixture");
#else
    QVERIFY(writeFile(m_root + u"/t1/a.dwg"_s, "AC1032"));
    QVERIFY(writeFile(m_root + u"/t2/b.dwg"_s, "AC1032"));
    const auto remove = qScopeGuard([this] {
        removeDeepTree(m_root + u"/t1/deep"_s);
        removeDeepTree(m_root + u"/t2/deep"_s);
    });
    QVERIFY(QDir().mkpath(m_root + u"/t1/deep"_s));
    QVERIFY(QDir().mkpath(m_root + u"/t2/deep"_s));
    const QStringList reachable1 = makeTooDeepFolders(m_root + u"/t1/deep"_s);
    const QStringList reachable2 = makeTooDeepFolders(m_root + u"/t2/deep"_s);
    QVERIFY(!reachable1.isEmpty() && !reachable2.isEmpty());

    const Result result = runTool({ u"-r"_s, u"-o"_s, u"out.scr"_s, u"t1"_s, u"t2"_s }, m_root);
    // Written, but without the folders skipped.
    QCOMPARE(result.exitCode, 4);
    // Both PATHs' folders in one report at the end, in the order given.
    const QString beyond = u'/' + QString(200, u'n');
    QCOMPARE(lines(result.err),
             (QStringList{ u"tarvolin-script: skipped folder '%1': File name too long."_s.arg(
                               QFileInfo(reachable1.last()).path() + beyond),
                           u"tarvolin-script: skipped folder '%1': File name too long."_s.arg(
                               QFileInfo(reachable2.last()).path() + beyond),
                           u"tarvolin-script: 2 folders below those given could not be read; "
                           "the drawings in them were left out."_s }));
    // What could be read is written all the same.
    QCOMPARE(fileContent(m_root + u"/out.scr"_s),
             script(QStringList{ m_root + u"/t1/a.dwg"_s } + reachable1 + QStringList{ m_root + u"/t2/b.dwg"_s }
                    + reachable2));
#endif
}

#ifndef Q_OS_WIN
void tst_ScriptCommand::recursiveNamesSkippedFolders_data()
{
    QTest::addColumn<int>("closedFolders");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    // The last lines of standard error before the skipped folders' report.
    QTest::addColumn<QStringList>("reportedBefore");
    const QStringList none;
    QTest::newRow("one folder") << 1 << none << 4 << none;
    QTest::newRow("twenty folders, all named") << 20 << none << 4 << none;
    QTest::newRow("twenty-one folders, one more") << 21 << none << 4 << none;
    QTest::newRow("forty folders, twenty more") << 40 << none << 4 << none;
    // The drawings and their two folders hold no write bit, so whoever runs
    // the tool may write neither: four findings.
    const QString finding = u"tarvolin-script: checked 2 drawings, 4 findings; versions: 2018 and later (AC1032) 2"_s;
    QTest::newRow("the check found something too") << 21 << QStringList{ u"--check"_s } << 4 << QStringList{ finding };
    QTest::newRow("check only") << 21 << QStringList{ u"--check-only"_s } << 4 << QStringList{ finding };
    QTest::newRow("script not written")
        << 21 << QStringList{ u"-o"_s, u"/dev/full"_s } << 1
        << QStringList{ u"tarvolin-script: cannot write '/dev/full': No space left on device (I/O error 28)"_s };
}

void tst_ScriptCommand::recursiveNamesSkippedFolders()
{
    QFETCH(int, closedFolders);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, reportedBefore);
    const QString tree = m_root + u"/t"_s;
    QVERIFY(writeFile(tree + u"/a.dwg"_s, "AC1032"));
    QVERIFY(writeFile(tree + u"/open/b.dwg"_s, "AC1032"));
    for (int i = 0; i < closedFolders; ++i)
        QVERIFY(writeFile(tree + u"/closed %1/c.dwg"_s.arg(QString::number(i).rightJustified(2, u'0')), "AC1032"));
    QStringList closed;
    const QStringList readOnly{ tree, tree + u"/open"_s };
    const auto unlock = qScopeGuard([&closed, &readOnly] {
        for (const QString &folder : closed + readOnly)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // In the order the walk meets them: the file system's.
    for (const QString &name : QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!name.startsWith(u"closed"_s))
            continue;
        closed.append(tree + u'/' + name);
        QVERIFY(QFile::setPermissions(closed.last(), QFileDevice::Permissions()));
    }
    // The check's findings must not hang on who runs the tool: the caller
    // itself when not root, the test user when root.
    const QFileDevice::Permissions readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const QString &drawing : { tree + u"/a.dwg"_s, tree + u"/open/b.dwg"_s })
        QVERIFY(QFile::setPermissions(drawing, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    for (const QString &folder : readOnly)
        QVERIFY(QFile::setPermissions(folder, readAndEnter));
    const QStringList command = asUserCommand(QStringList{ u"-r"_s } + options + QStringList{ u"t"_s }, m_root);
    if (command.isEmpty())
        QSKIP(qPrintable(noUserCommand()));

    QProcess process;
    process.setWorkingDirectory(m_root);
    process.start(command.first(), command.mid(1));
    QVERIFY(process.waitForFinished(30'000));
    QCOMPARE(process.exitCode(), exitCode);

    QStringList expected = reportedBefore;
    for (const QString &folder : closed.mid(0, 20))
        expected.append(u"tarvolin-script: skipped folder '%1': Permission denied."_s.arg(folder));
    if (closedFolders > 20)
        expected.append(u"tarvolin-script: and %1 more"_s.arg(closedFolders - 20));
    expected.append(closedFolders == 1
                        ? u"tarvolin-script: 1 folder below those given could not be read; the drawings in it "
                          "were left out."_s
                        : u"tarvolin-script: %1 folders below those given could not be read; the drawings in "
                          "them were left out."_s.arg(closedFolders));
    const QStringList reported = lines(process.readAllStandardError());
    QCOMPARE(reported.mid(qMax(0, reported.size() - expected.size())), expected);
    // Standard output holds the script of what could be read, unless it
    // went elsewhere or was not to be written.
    const QByteArray out = process.readAllStandardOutput();
    if (options.isEmpty() || options == QStringList{ u"--check"_s })
        QCOMPARE(out, script({ tree + u"/a.dwg"_s, tree + u"/open/b.dwg"_s }));
    else
        QCOMPARE(out, QByteArray());
}
#endif

#ifndef Q_OS_WIN
void tst_ScriptCommand::hostileInvocation_data()
{
    QTest::addColumn<QString>("shellCommand");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages");
    // Relative to the test's folder; none when nothing may be written.
    QTest::addColumn<std::optional<QStringList>>("drawings");

    const QString exec = u"exec \"$@\""_s;
    const QStringList toTarget{ u"-o"_s, u"%1/CISTI.scr"_s };

    // A closed input is no empty list: an empty script over the target
    // would be a failure reported as success.
    QTest::newRow("standard input closed")
        << u"exec \"$@\" <&-"_s << QStringList{ u"--list"_s, u"-"_s } + toTarget << QString() << 1
        << QStringList{ u"tarvolin-script: cannot read the standard input: Bad file descriptor (I/O error 9)"_s }
        << std::optional<QStringList>();
    QTest::newRow("relative path, current folder removed")
        << u"mkdir gone && cd gone && rmdir ../gone && exec \"$@\""_s
        << QStringList{ u"work/WORK.dwg"_s } + toTarget << QString() << 1
        << QStringList{ u"tarvolin-script: 'work/WORK.dwg' is relative, but the current folder no longer exists."_s }
        << std::optional<QStringList>();
    // work/link leads to real/inner: its ".." is real/, not work/.
    QTest::newRow("parent of a link") << exec << QStringList{ u"link/.."_s } + toTarget << u"work"_s << 0
                                      << QStringList() << std::optional<QStringList>(QStringList{ u"real/R.dwg"_s });
    QTest::newRow("parent of a link, recursive")
        << exec << QStringList{ u"-r"_s, u"link/.."_s } + toTarget << u"work"_s << 0 << QStringList()
        << std::optional<QStringList>(QStringList{ u"real/R.dwg"_s, u"real/inner/I.dwg"_s });
    // As the window takes it: the file system finds the drawing, the CAD
    // application gets the text.
    QTest::newRow("parent of a link, in a list, as it stands")
        << u"echo \"$PWD/link/../R.dwg\" | \"$@\""_s << QStringList{ u"--list"_s, u"-"_s } + toTarget
        << u"work"_s << 0 << QStringList() << std::optional<QStringList>(QStringList{ u"work/link/../R.dwg"_s });
    // The script's name forgotten: "-o real/*.dwg" takes the first drawing
    // for it.
    QTest::newRow("-o names a drawing")
        << exec << QStringList{ u"--sort"_s, u"-o"_s, u"%1/real/R.dwg"_s, u"%1/work/WORK.dwg"_s } << QString() << 1
        << QStringList{ u"tarvolin-script: will not write '%1/real/R.dwg': it is a drawing (it begins with a DWG "
                        "version tag)"_s }
        << std::optional<QStringList>();
    QTest::newRow("-o names a listed file")
        << exec << QStringList{ u"-o"_s, u"%1/CISTI.scr"_s, u"%1/CISTI.scr"_s } << QString() << 1
        << QStringList{ u"tarvolin-script: warning: '%1/CISTI.scr' does not end in .dwg; it is taken as given"_s,
                        u"tarvolin-script: will not write '%1/CISTI.scr': it is drawing 1 of the list (is the "
                        "file's name missing after the option?)"_s }
        << std::optional<QStringList>();
    // Shown reversed from the override on, the name would read otherwise.
    QTest::newRow("right-to-left override in a missing name")
        << exec << QStringList{ u"%1/plan\u202Egwd.exe.dwg"_s } + toTarget << QString() << 1
        << QStringList{ u"tarvolin-script: '%1/plan\\u202egwd.exe.dwg' does not exist."_s }
        << std::optional<QStringList>();
    QTest::newRow("escape sequence in a missing name")
        << exec << QStringList{ u"%1/a\x1b[2J\x1b]0;PWNED\x07.dwg"_s } + toTarget << QString() << 1
        << QStringList{ u"tarvolin-script: '%1/a\\x1b[2J\\x1b]0;PWNED\\x07.dwg' does not exist."_s }
        << std::optional<QStringList>();
}

void tst_ScriptCommand::hostileInvocation()
{
    QFETCH(QString, shellCommand);
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);
    QFETCH(std::optional<QStringList>, drawings);

    for (const QString &name : { u"real/R.dwg"_s, u"real/inner/I.dwg"_s, u"work/WORK.dwg"_s })
        QVERIFY(writeFile(m_root + u'/' + name, "AC1032"));
    QVERIFY(QFile::link(u"../real/inner"_s, m_root + u"/work/link"_s));
    QVERIFY(writeFile(m_root + u"/CISTI.scr"_s, "old script"));

    for (QString &argument : arguments)
        argument.replace(u"%1"_s, m_root);
    const Result result = run(arguments, m_root + u'/' + folder, QString(), shellCommand);
    QStringList expectedMessages;
    for (const QString &message : messages)
        expectedMessages.append(QString(message).replace(u"%1"_s, m_root));
    QCOMPARE(lines(result.err), expectedMessages);
    QVERIFY(!result.err.contains('\x1b') && !result.err.contains('\x07'));
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(fileContent(m_root + u"/real/R.dwg"_s), QByteArray("AC1032"));
    if (!drawings) {
        QCOMPARE(fileContent(m_root + u"/CISTI.scr"_s), QByteArray("old script"));
        return;
    }
    QStringList paths;
    for (const QString &drawing : *drawings)
        paths.append(m_root + u'/' + drawing);
    QCOMPARE(fileContent(m_root + u"/CISTI.scr"_s), script(paths));
}

// What a stranger leaves under the name the user saves to, in a folder open
// to all: a link, a FIFO, whatever it leads to.
enum class Planted {
    // The other user's link to a device anyone may write.
    LinkToDevice,
    // The other user's link to the user's own FIFO, which someone reads.
    LinkToOwnFifo,
    // The other user's FIFO, which someone reads.
    Fifo,
    // The user's own FIFO, which nobody reads.
    OwnFifoWithoutReader,
};

void tst_ScriptCommand::plantedInStickyFolder_data()
{
    QTest::addColumn<Planted>("planted");
    // The file planted, in tmp/.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList toTarget{ u"-o"_s, u"tmp/CISTI.scr"_s, u"d"_s };
    const QString refused = u"tarvolin-script: cannot write 'tmp/%1': Permission denied (File access denied)"_s;
    const QString script = u"CISTI.scr"_s;
    QTest::newRow("another user's link to a device") << Planted::LinkToDevice << script << toTarget
                                                     << refused.arg(script);
    QTest::newRow("another user's link to the user's FIFO")
        << Planted::LinkToOwnFifo << script << toTarget << refused.arg(script);
    QTest::newRow("another user's FIFO") << Planted::Fifo << script << toTarget << refused.arg(script);
    // The save must not wait for a reader that never comes.
    QTest::newRow("the user's FIFO, nobody reading")
        << Planted::OwnFifoWithoutReader << script << toTarget
        << u"tarvolin-script: cannot write 'tmp/CISTI.scr': No such device or address (I/O error 6)"_s;
    // Every file the tool writes goes the same way.
    const QStringList after{ u"--after"_s, u"run.scr"_s, u"--since"_s, u"2026-12-15T22:00Z"_s };
    QTest::newRow("--csv through another user's link")
        << Planted::LinkToDevice << u"CISTI.csv"_s << after + QStringList{ u"--csv"_s, u"tmp/CISTI.csv"_s }
        << refused.arg(u"CISTI.csv"_s);
    QTest::newRow("--after -o through another user's link")
        << Planted::LinkToDevice << script << after + QStringList{ u"-o"_s, u"tmp/CISTI.scr"_s } << refused.arg(script);
    QTest::newRow("a part through another user's link")
        << Planted::LinkToDevice << u"CISTI-1.scr"_s << QStringList{ u"--split"_s, u"1"_s } + toTarget
        << refused.arg(u"CISTI-1.scr"_s) + u"; no part was written."_s;
}

void tst_ScriptCommand::plantedInStickyFolder()
{
    QFETCH(Planted, planted);
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // The user runs the tool; the stranger is a second user, and the
    // kernel's own guards are off, as in a container.
    const QStringList asTester = asTestUser();
    const std::optional<UserIds> peer = peerUser();
    if (asTester.isEmpty() || !peer)
        QSKIP(qPrintable(testUserSkipReason("running the tool as one user against another takes root, setpriv")));
    const KernelGuardsOff guardsOff;
    if (!guardsOff.isSet())
        QSKIP(qPrintable(KernelGuardsOff::skipReason()));
    const UserIds tester = *testUser();

    QCOMPARE(::chmod(QFile::encodeName(m_root).constData(), 0755), 0);
    QVERIFY(writeFile(m_root + u"/d/a.dwg"_s, "AC1032"));
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"/d"_s).constData(), 0755), 0);
    QVERIFY(writeFile(m_root + u"/run.scr"_s, script({ m_root + u"/d/a.dwg"_s })));
    QVERIFY(QDir(m_root).mkdir(u"tmp"_s) && QDir(m_root).mkdir(u"own"_s));
    const QByteArray shared = QFile::encodeName(m_root + u"/tmp"_s);
    QCOMPARE(::chmod(shared.constData(), 01777), 0);
    QCOMPARE(::chown(QFile::encodeName(m_root + u"/own"_s).constData(), tester.uid, tester.gid), 0);

    const QByteArray plantedPath = QFile::encodeName(m_root + u"/tmp/"_s + name);
    const QByteArray ownFifo = QFile::encodeName(m_root + u"/own/fifo"_s);
    QByteArray fifo;
    if (planted == Planted::LinkToDevice) {
        QCOMPARE(::symlink("/dev/null", plantedPath.constData()), 0);
        QCOMPARE(::lchown(plantedPath.constData(), peer->uid, peer->gid), 0);
    } else if (planted == Planted::LinkToOwnFifo) {
        QCOMPARE(::mkfifo(ownFifo.constData(), 0600), 0);
        QCOMPARE(::chown(ownFifo.constData(), tester.uid, tester.gid), 0);
        QCOMPARE(::symlink(ownFifo.constData(), plantedPath.constData()), 0);
        QCOMPARE(::lchown(plantedPath.constData(), peer->uid, peer->gid), 0);
        fifo = ownFifo;
    } else {
        QCOMPARE(::mkfifo(plantedPath.constData(), 0600), 0);
        const UserIds owner = planted == Planted::Fifo ? *peer : tester;
        QCOMPARE(::chown(plantedPath.constData(), owner.uid, owner.gid), 0);
        // Anyone may write it: only the rule for sticky folders refuses.
        QCOMPARE(::chmod(plantedPath.constData(), 0666), 0);
        if (planted == Planted::Fifo)
            fifo = plantedPath;
    }
    // Someone reads, without waiting: whatever the tool wrote stays in the pipe.
    const int reader = fifo.isEmpty() ? -1 : ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fifo.isEmpty() || reader >= 0);
    const auto closeReader = qScopeGuard([reader] {
        if (reader >= 0)
            ::close(reader);
    });

    const ToolRun result =
        runProgram(asTester.first(), asTester.mid(1) + QStringList{ QStringLiteral(TARVOLIN_SCRIPT_PROGRAM) } + arguments,
                   m_root);
    QCOMPARE(lines(result.err).filter(u"cannot write"_s), QStringList{ message });
    QCOMPARE(result.exitCode, 1);
    // Nothing came through: a writer's bytes would be read here.
    char byte = 0;
    if (reader >= 0)
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
}
#endif

QTEST_GUILESS_MAIN(tst_ScriptCommand)
#include "tst_scriptcommand.moc"
