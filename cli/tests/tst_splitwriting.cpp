#include "script/scriptreader.h"
#include "testsupport/partcheck.h"
#include "testsupport/testfiles.h"
#include "testsupport/toolrun.h"
#ifndef Q_OS_WIN
#include "testsupport/testfiles_posix.h"
#include "testsupport/testuser.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs command (the tool, or a command that runs it) in folder, as batch
// users do: a process of its own.
Result runIn(const QString &folder, const QStringList &command)
{
    const ToolRun run = runProgram(command.first(), command.mid(1), folder);
    // The C run time ends Windows' lines with CR LF.
    return { run.exitCode, run.out, QString::fromLocal8Bit(run.err).replace(u"\r\n"_s, u"\n"_s) };
}

Result runTool(const QString &folder, const QStringList &arguments)
{
    return runIn(folder, QStringList{ QStringLiteral(TARVOLIN_SCRIPT_PROGRAM) } + arguments);
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The drawings of a script the tool printed, or of one it saved; none when
// it is no complete script.
QStringList drawingsOf(const QByteArray &script)
{
    ScriptReader reader;
    if (!reader.read(script))
        return {};
    QStringList paths;
    for (const QByteArray &path : reader.paths())
        paths.append(QFile::decodeName(path));
    return paths;
}

QStringList partNames(int parts)
{
    QStringList names;
    for (int part = 1; part <= parts; ++part)
        names.append(u"CISTI-%1.scr"_s.arg(part));
    // As QDir::Name orders them: CISTI-10 before CISTI-2.
    names.sort();
    return names;
}

} // namespace

class tst_SplitWriting final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void partsHoldTheList_data();
    void partsHoldTheList();
    void usageError_data();
    void usageError();
    void tooFewDrawings_data();
    void tooFewDrawings();
    void earlierPartsAbove();
    void failedPartNamed();
    void earlierPartOfAnotherUser_data();
    void earlierPartOfAnotherUser();
    void help();

private:
    // Drawings of different sizes in v/, w/ and t/ (with sub-folders), and
    // a list file naming some.
    void makeDrawings();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void tst_SplitWriting::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QDir(m_dir->path()).canonicalPath();
}

void tst_SplitWriting::makeDrawings()
{
    int size = 0;
    for (const QString &name : { u"v/a.dwg"_s, u"v/B.DWG"_s, u"v/výkres č. 3.dwg"_s, u"v/.skrytý.dwg"_s,
                                 u"w/big.dwg"_s, u"w/small.dwg"_s, u"w/mid.dwg"_s, u"t/top.dwg"_s,
                                 u"t/sub/s1.dwg"_s, u"t/sub/deeper/s2.dwg"_s, u"t/sub2/s3.dwg"_s }) {
        // Sizes far apart, so an uneven share shows.
        size = size * 3 + 700;
        QVERIFY(writeFile(m_root + u'/' + name, "AC1032" + QByteArray(size % 90'000, '\0')));
    }
    QVERIFY(writeFile(m_root + u"/v/notes.txt"_s, "not a drawing"));
    // What the check finds.
    QVERIFY(writeFile(m_root + u"/w/readme.dwg"_s, "not a drawing either"));
    QVERIFY(writeFile(m_root + u"/seznam.txt"_s,
              QFile::encodeName(native(m_root + u"/w/big.dwg"_s)) + '\n'
                  + QFile::encodeName(native(m_root + u"/v/a.dwg"_s)) + '\n'
                  + QFile::encodeName(native(m_root + u"/t/sub/s1.dwg"_s)) + '\n'));
}

void tst_SplitWriting::partsHoldTheList_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("partsOption");
    QTest::addColumn<int>("parts");
    // --per-script's number; 0 for --split.
    QTest::addColumn<int>("perPart");
    // The tool's exit status with and without parts alike.
    QTest::addColumn<int>("exitCode");

    const QStringList split3{ u"--split"_s, u"3"_s };
    QTest::newRow("folder") << QStringList{ u"v"_s } << split3 << 3 << 0 << 0;
    QTest::newRow("into 1") << QStringList{ u"w"_s } << QStringList{ u"--split"_s, u"1"_s } << 1 << 0 << 0;
    QTest::newRow("as many parts as drawings") << QStringList{ u"v"_s } << QStringList{ u"--split=4"_s } << 4
                                               << 0 << 0;
    QTest::newRow("paths, a drawing twice")
        << QStringList{ u"v/a.dwg"_s, u"w"_s, u"v/a.dwg"_s } << split3 << 3 << 0 << 0;
    QTest::newRow("tree") << QStringList{ u"-r"_s, u"t"_s } << QStringList{ u"--split"_s, u"2"_s } << 2 << 0 << 0;
    QTest::newRow("list") << QStringList{ u"--list"_s, u"seznam.txt"_s, u"w"_s } << split3 << 3 << 0 << 0;
    QTest::newRow("sorted") << QStringList{ u"--sort"_s, u"v"_s, u"w"_s } << QStringList{ u"--split"_s, u"4"_s }
                            << 4 << 0 << 0;
    // The check reports as ever, and the parts are written all the same.
    QTest::newRow("checked") << QStringList{ u"--check"_s, u"v"_s, u"w"_s } << split3 << 3 << 0 << 3;
    QTest::newRow("2 a script") << QStringList{ u"v"_s, u"w"_s } << QStringList{ u"--per-script"_s, u"2"_s }
                                << 4 << 2 << 0;
    QTest::newRow("a script for more than there are")
        << QStringList{ u"-r"_s, u"t"_s } << QStringList{ u"--per-script=100"_s } << 1 << 100 << 0;
    QTest::newRow("one a script, sorted")
        << QStringList{ u"--sort"_s, u"w"_s } << QStringList{ u"--per-script"_s, u"1"_s } << 4 << 1 << 0;
}

void tst_SplitWriting::partsHoldTheList()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, partsOption);
    QFETCH(int, parts);
    QFETCH(int, perPart);
    QFETCH(int, exitCode);

    makeDrawings();
    // The list is what the tool writes as one script for the same arguments.
    const Result whole = runTool(m_root, arguments);
    QCOMPARE(whole.exitCode, exitCode);
    const QStringList list = drawingsOf(whole.out);
    QVERIFY(list.size() >= parts);

    const QString out = m_root + u"/out"_s;
    QVERIFY(QDir().mkpath(out));
    const Result split = runTool(m_root, arguments + partsOption + QStringList{ u"-o"_s, u"out/CISTI.scr"_s });
    QCOMPARE(split.err, whole.err);
    QCOMPARE(split.exitCode, exitCode);
    QCOMPARE(split.out, QByteArray());
    QCOMPARE(entriesOf(out), partNames(parts));
    QStringList partFiles;
    for (int part = 1; part <= parts; ++part)
        partFiles.append(out + u"/CISTI-%1.scr"_s.arg(part));
    const QString problem = partsProblem(partFiles, list, perPart == 0);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (perPart > 0) {
        // The list cut in its order, each part full but the last.
        QStringList joined;
        for (const QString &fileName : std::as_const(partFiles)) {
            const QStringList part = drawingsOf(fileContent(fileName));
            QVERIFY(part.size() == perPart || fileName == partFiles.last());
            joined += part;
        }
        QCOMPARE(joined, list);
    }
}

void tst_SplitWriting::usageError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList out{ u"-o"_s, u"CISTI.scr"_s };
    QTest::newRow("split 0") << QStringList{ u"--split"_s, u"0"_s } + out
                             << u"Option 'split' needs a whole number of scripts from 1 up, not '0'"_s;
    QTest::newRow("split negative") << QStringList{ u"--split=-2"_s } + out
                                    << u"Option 'split' needs a whole number of scripts from 1 up, not '-2'"_s;
    QTest::newRow("split not a number") << QStringList{ u"--split"_s, u"x"_s } + out
                                        << u"Option 'split' needs a whole number of scripts from 1 up, not 'x'"_s;
    QTest::newRow("split a fraction") << QStringList{ u"--split"_s, u"2.5"_s } + out
                                      << u"Option 'split' needs a whole number of scripts from 1 up, not '2.5'"_s;
    QTest::newRow("split with a sign") << QStringList{ u"--split"_s, u"+2"_s } + out
                                       << u"Option 'split' needs a whole number of scripts from 1 up, not '+2'"_s;
    QTest::newRow("split beyond any count")
        << QStringList{ u"--split"_s, u"99999999999999999999"_s } + out
        << u"Option 'split' needs a whole number of scripts from 1 up, not '99999999999999999999'"_s;
    QTest::newRow("split empty") << QStringList{ u"--split="_s } + out
                                 << u"Option 'split' needs a whole number of scripts from 1 up, not ''"_s;
    QTest::newRow("split without a value") << QStringList{ u"-o"_s, u"CISTI.scr"_s, u"--split"_s }
                                           << u"Missing value after '--split'."_s;
    QTest::newRow("per-script 0") << QStringList{ u"--per-script"_s, u"0"_s } + out
                                  << u"Option 'per-script' needs a whole number of drawings from 1 up, not '0'"_s;
    QTest::newRow("both") << QStringList{ u"--split"_s, u"2"_s, u"--per-script"_s, u"5"_s } + out
                          << u"Options 'split' and 'per-script' cannot be used together."_s;
    QTest::newRow("split twice") << QStringList{ u"--split"_s, u"2"_s, u"--split"_s, u"3"_s } + out
                                 << u"Option 'split' given more than once."_s;
    QTest::newRow("split to the standard output") << QStringList{ u"--split"_s, u"2"_s }
                                                   << u"Option 'split' writes files named after -o FILE; give "
                                                      "one (not '-')"_s;
    QTest::newRow("split to -") << QStringList{ u"--split"_s, u"2"_s, u"-o"_s, u"-"_s }
                                << u"Option 'split' writes files named after -o FILE; give one (not '-')"_s;
    QTest::newRow("per-script to the standard output")
        << QStringList{ u"--per-script"_s, u"2"_s }
        << u"Option 'per-script' writes files named after -o FILE; give one (not '-')"_s;
    // "-o DIR/" would give parts named "-1", "-2" in DIR.
    QTest::newRow("split into a folder")
        << QStringList{ u"--split"_s, u"2"_s, u"-o"_s, native(u"out/"_s) }
        << u"Option 'split' writes files named after -o FILE, and '%1' names a folder; give a file's name in it."_s
               .arg(native(u"out/"_s));
    QTest::newRow("per-script into an existing folder")
        << QStringList{ u"--per-script"_s, u"2"_s, u"-o"_s, u"v"_s }
        << u"Option 'per-script' writes files named after -o FILE, and 'v' names a folder; give a file's name "
           "in it."_s;
    QTest::newRow("split under check-only") << QStringList{ u"--check-only"_s, u"--split"_s, u"2"_s }
                                            << u"Option 'check-only' writes no script, so 'split' has nothing "
                                               "to write."_s;
}

void tst_SplitWriting::usageError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QVERIFY(writeFile(m_root + u"/v/a.dwg"_s, "AC1032"));
    const Result result = runTool(m_root, QStringList{ u"v"_s } + arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err, u"tarvolin-script: "_s + message
                             + u"\nTry 'tarvolin-script --help' for more information.\n"_s);
    QCOMPARE(entriesOf(m_root), QStringList{ u"v"_s });
}

void tst_SplitWriting::tooFewDrawings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("more parts than drawings")
        << QStringList{ u"--split"_s, u"4"_s, u"v"_s }
        << u"cannot split 3 drawings into 4 parts; each part needs at least one drawing."_s;
    QTest::newRow("two parts of one drawing")
        << QStringList{ u"--split"_s, u"2"_s, u"v/a.dwg"_s }
        << u"cannot split 1 drawing into 2 parts; each part needs at least one drawing."_s;
    QTest::newRow("split of no drawing") << QStringList{ u"--split"_s, u"1"_s, u"empty"_s }
                                         << u"there is no drawing to write in parts; each part needs at least one."_s;
    QTest::newRow("parts of no drawing") << QStringList{ u"--per-script"_s, u"5"_s }
                                         << u"there is no drawing to write in parts; each part needs at least one."_s;
}

void tst_SplitWriting::tooFewDrawings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    for (const QString &name : { u"a.dwg"_s, u"b.dwg"_s, u"c.dwg"_s })
        QVERIFY(writeFile(m_root + u"/v/"_s + name, "AC1032"));
    QVERIFY(QDir(m_root).mkdir(u"empty"_s));
    // An earlier run's parts are no business of a run that writes none.
    QVERIFY(writeFile(m_root + u"/out/CISTI-1.scr"_s, scriptOf({ native(m_root + u"/v/a.dwg"_s) })));
    QVERIFY(writeFile(m_root + u"/out/CISTI-2.scr"_s, scriptOf({ native(m_root + u"/v/b.dwg"_s) })));

    const Result result = runTool(m_root, arguments << u"-o"_s << u"out/CISTI.scr"_s);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, u"tarvolin-script: "_s + message + u'\n');
    QCOMPARE(entriesOf(m_root + u"/out"_s), partNames(2));
    QCOMPARE(fileContent(m_root + u"/out/CISTI-2.scr"_s), scriptOf({ native(m_root + u"/v/b.dwg"_s) }));
}

void tst_SplitWriting::earlierPartsAbove()
{
    makeDrawings();
    // Named as users of each system type it: on Windows the save can't yet
    // replace a file named relatively with '/' (ERROR_DIRECTORY), a fault of
    // the save itself, which the second run would meet.
    const QStringList split{ u"-o"_s, native(u"out/CISTI.scr"_s), u"v"_s, u"w"_s, u"--split"_s };
    QVERIFY(QDir(m_root).mkdir(u"out"_s));
    const Result first = runTool(m_root, split + QStringList{ u"5"_s });
    QCOMPARE(first.err, QString());
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(entriesOf(m_root + u"/out"_s), partNames(5));
    // Someone's own file under a part's name is no script of ours.
    QVERIFY(writeFile(m_root + u"/out/CISTI-5.scr"_s, "my notes for the night\n"));

    const QString at = native(m_root + u"/out/"_s);
    const Result fewer = runTool(m_root, split + QStringList{ u"2"_s });
    QCOMPARE(fewer.err, native(u"tarvolin-script: removed 'out/CISTI-3.scr' left from an earlier run with "
                               "more parts\n"
                               "tarvolin-script: removed 'out/CISTI-4.scr' left from an earlier run with "
                               "more parts\n"
                               "tarvolin-script: warning: 'out/CISTI-5.scr' is named like a part but is no "
                               "script this program wrote; it is left as it is\n"_s));
    QCOMPARE(fewer.exitCode, 0);
    QCOMPARE(entriesOf(m_root + u"/out"_s),
             (QStringList{ u"CISTI-1.scr"_s, u"CISTI-2.scr"_s, u"CISTI-5.scr"_s }));
    QCOMPARE(fileContent(m_root + u"/out/CISTI-5.scr"_s), QByteArray("my notes for the night\n"));
    const QString problem = partsProblem({ at + u"CISTI-1.scr"_s, at + u"CISTI-2.scr"_s },
                                         drawingsOf(runTool(m_root, { u"v"_s, u"w"_s }).out), true);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Parts 3 and 4 gone, the numbers stop there: part 5 is not looked at.
    const Result again = runTool(m_root, split + QStringList{ u"2"_s });
    QCOMPARE(again.err, QString());
    QCOMPARE(again.exitCode, 0);
}

void tst_SplitWriting::failedPartNamed()
{
    makeDrawings();
    QVERIFY(writeFile(m_root + u"/out/CISTI-4.scr"_s, scriptOf({ native(m_root + u"/v/a.dwg"_s) })));
    QVERIFY(writeFile(m_root + u"/out/CISTI-2.scr"_s, "held by someone"));
    QVERIFY(QFile::setPermissions(m_root + u"/out/CISTI-2.scr"_s, QFileDevice::ReadOwner));

    const Result result = runTool(m_root, { u"w"_s, u"--split"_s, u"3"_s, u"-o"_s, u"out/CISTI.scr"_s });
    QCOMPARE(result.exitCode, 1);
    const QString prefix = native(u"tarvolin-script: cannot write 'out/CISTI-2.scr': "_s);
    QVERIFY2(result.err.startsWith(prefix), qPrintable(result.err));
    // Four seats must not run one new part and an old one: the earlier
    // run's part left above is named.
    QVERIFY2(result.err.endsWith(u"; part 1 was written and stays, parts 2 to 3 were not written.\n"
                                 "tarvolin-script: warning: '%1' still holds a script of an earlier run; do not "
                                 "run it beside the new parts\n"_s.arg(native(u"out/CISTI-4.scr"_s))),
             qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 2);
    QCOMPARE(entriesOf(m_root + u"/out"_s), (QStringList{ u"CISTI-1.scr"_s, u"CISTI-2.scr"_s, u"CISTI-4.scr"_s }));
    QVERIFY(!drawingsOf(fileContent(m_root + u"/out/CISTI-1.scr"_s)).isEmpty());
    QCOMPARE(fileContent(m_root + u"/out/CISTI-2.scr"_s), QByteArray("held by someone"));
    // No complete set was written: an earlier run's part stays where it was.
    QCOMPARE(fileContent(m_root + u"/out/CISTI-4.scr"_s), scriptOf({ native(m_root + u"/v/a.dwg"_s) }));
}

void tst_SplitWriting::earlierPartOfAnotherUser_data()
{
    QTest::addColumn<bool>("asTester");
    QTest::addColumn<bool>("immutable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");

    const QString othersPart = u"tarvolin-script: warning: 'out/CISTI-3.scr' is named like a part but belongs to "
                               "another user; it is left as it is\n"_s;
    // In a sticky folder anyone may add files, but only a file's owner
    // removes it: the kernel refuses the user; the part is not the user's.
    QTest::newRow("the user's split, root's earlier part") << true << false << othersPart << 0;
    // Root could remove it: it must not.
    QTest::newRow("root's split, another user's earlier part") << false << false << othersPart << 0;
    // The user's own part, which even root can't remove (chattr +i).
    QTest::newRow("the user's own part that can't be removed")
        << false << true
        << u"tarvolin-script: cannot remove 'out/CISTI-3.scr' left from an earlier run with more parts: "
           "Operation not permitted (File access denied)\n"_s
        << 1;
}

void tst_SplitWriting::earlierPartOfAnotherUser()
{
#ifdef Q_OS_WIN
    QSKIP("a sticky folder and another user are a POSIX fixture");
#else
    QFETCH(bool, asTester);
    QFETCH(bool, immutable);
    QFETCH(QString, message);
    QFETCH(int, exitCode);

    const QStringList asUser = asTestUser();
    if (asUser.isEmpty())
        QSKIP(qPrintable(testUserSkipReason("running the tool as another user takes root, setpriv")));
    const KernelGuardsOff guardsOff;
    if (!guardsOff.isSet())
        QSKIP(qPrintable(KernelGuardsOff::skipReason()));
    QVERIFY(writeFile(m_root + u"/v/a.dwg"_s, "AC1032"));
    QVERIFY(writeFile(m_root + u"/v/b.dwg"_s, "AC1032"));
    const QByteArray earlier = scriptOf({ native(m_root + u"/v/a.dwg"_s) });
    const QByteArray part = QFile::encodeName(m_root + u"/out/CISTI-3.scr"_s);
    QVERIFY(writeFile(QFile::decodeName(part), earlier));
    QVERIFY(QFile::setPermissions(m_root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"/out"_s).constData(), 01777), 0);
    if (!asTester && !immutable) {
        const UserIds other = *testUser();
        QCOMPARE(::chown(part.constData(), other.uid, other.gid), 0);
    }
    if (immutable && !setImmutable(QFile::decodeName(part), true))
        QSKIP("the file system or the process can't make a file immutable here");
    const auto mutableAgain = qScopeGuard([&] {
        if (immutable)
            setImmutable(QFile::decodeName(part), false);
    });

    const QStringList tool{ QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), u"v"_s, u"--split"_s, u"2"_s, u"-o"_s,
                            u"out/CISTI.scr"_s };
    const Result result = runIn(m_root, asTester ? asUser + tool : tool);
    QCOMPARE(result.err, message);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(entriesOf(m_root + u"/out"_s), partNames(3));
    QCOMPARE(fileContent(QFile::decodeName(part)), earlier);
#endif
}

void tst_SplitWriting::help()
{
    const Result result = runTool(m_root, { u"--help"_s });
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.contains("--split <N>"));
    QVERIFY(result.out.contains("--per-script <K>"));
}

QTEST_GUILESS_MAIN(tst_SplitWriting)
#include "tst_splitwriting.moc"
