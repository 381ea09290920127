#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result runTool(const QStringList &arguments, const QString &workingFolder = QString(),
               const QString &stdoutFile = QString())
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return { process.exitCode(), process.readAllStandardOutput(),
             process.readAllStandardError() };
}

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

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// The folder's *.dwg entries of every kind, in the order readdir gives them.
QStringList drawingsIn(const QString &folder)
{
    QStringList paths;
    const QStringList names = QDir(folder).entryList(
        { u"*.dwg"_s }, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Unsorted);
    for (const QString &name : names)
        paths << folder + u'/' + name;
    return paths;
}

} // namespace

class TestScriptCommand final : public QObject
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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The temporary folder as the tool sees it from its current folder.
    QString m_root;
};

void TestScriptCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QDir(m_dir->path()).canonicalPath();
}

void TestScriptCommand::noPathGivesEmptyScript()
{
    const Result result = runTool({});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("filedia\r\n0\r\nfiledia\r\n1"));
    QCOMPARE(result.err, QByteArray());
}

void TestScriptCommand::folderGivesItsDrawings_data()
{
    QTest::addColumn<QString>("argument");

    QTest::newRow("absolute") << u"%1/drawings"_s;
    QTest::newRow("trailing separators") << u"%1/drawings//"_s;
    QTest::newRow("relative") << u"drawings"_s;
    QTest::newRow("dots resolved") << u"%1/drawings/.././drawings/."_s;
}

void TestScriptCommand::folderGivesItsDrawings()
{
    QFETCH(QString, argument);

    const QString folder = m_root + u"/drawings"_s;
    QVERIFY(QDir(m_root).mkpath(u"drawings/sub.dwg"_s));
    for (const QString &name : { u"a 1.dwg"_s, u"B.DWG"_s, u".hidden.dwg"_s, u"Výkres č.dwg"_s,
                                 u"notes.txt"_s, u"a.dwg.bak"_s })
        touch(folder + u'/' + name);
    const QStringList expected = drawingsIn(folder);
    QCOMPARE(expected.size(), 5);

    const Result result = runTool({ argument.arg(m_root) }, m_root);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, script(expected));
}

void TestScriptCommand::sortedAcrossPaths()
{
    QVERIFY(QDir(m_root).mkdir(u"x"_s));
    for (const QString &name : { u"gamma.dwg"_s, u"Alpha.DWG"_s, u"delta.dwg"_s })
        touch(m_root + u"/x/"_s + name);

    // A later folder adds to what earlier paths gave; a file path counts as
    // it stands, existing or not.
    const Result result = runTool(
        { u"--sort"_s, u"x/beta.dwg"_s, m_root + u"/x"_s, u"/elsewhere/Epsilon.dwg"_s }, m_root);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out,
             script({ u"/elsewhere/Epsilon.dwg"_s, m_root + u"/x/Alpha.DWG"_s,
                      m_root + u"/x/beta.dwg"_s, m_root + u"/x/delta.dwg"_s,
                      m_root + u"/x/gamma.dwg"_s }));

    const Result unsorted = runTool({ u"/b.dwg"_s, u"/a.dwg"_s, u"/b.dwg"_s });
    QCOMPARE(unsorted.out, script({ u"/b.dwg"_s, u"/a.dwg"_s, u"/b.dwg"_s }));
}

void TestScriptCommand::savesToFile()
{
    const QString target = m_root + u"/CISTI.scr"_s;
    touch(target);

    const Result result = runTool({ u"-o"_s, target, u"/d/A 1.dwg"_s });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), script({ u"/d/A 1.dwg"_s }));
}

void TestScriptCommand::refusedEntryWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("toFile");

    QTest::newRow("double quote") << u"a\" _erase.dwg"_s << u"a\" _erase.dwg"_s << false;
    QTest::newRow("line break") << u"a\n_erase.dwg"_s << u"a\\n_erase.dwg"_s << false;
    QTest::newRow("line break, to a file") << u"a\n_erase.dwg"_s << u"a\\n_erase.dwg"_s << true;
}

void TestScriptCommand::refusedEntryWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(bool, toFile);

    QVERIFY(QDir(m_root).mkdir(u"x"_s));
    touch(m_root + u"/x/good.dwg"_s);
    touch(m_root + u"/x/"_s + name);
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
    const QString message = QString::fromUtf8(result.err);
    QVERIFY2(message.startsWith(u"tarvolin-script: Drawing path \""_s + m_root + u"/x/"_s + shown
                                + u'"'),
             qPrintable(message));
    QVERIFY2(message.endsWith(u"script.\n"_s), qPrintable(message));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old script"));
    QCOMPARE(QDir(m_root).entryList(QDir::Files | QDir::Hidden), QStringList { u"CISTI.scr"_s });
}

void TestScriptCommand::writeFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stdoutFile");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("read-only file") << QStringList { u"-o"_s, u"%1/CISTI.scr"_s }
                                    << QString() << QByteArray("File access denied.");
    QTest::newRow("missing folder") << QStringList { u"-o"_s, u"%1/missing/CISTI.scr"_s }
                                    << QString() << QByteArray("File not found.");
    QTest::newRow("standard output full")
        << QStringList() << u"/dev/full"_s << QByteArray("I/O error 28.");
}

void TestScriptCommand::writeFailure()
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
        argument = argument.arg(m_root);

    const Result result = runTool(arguments << u"/d/a.dwg"_s, QString(), stdoutFile);
    QCOMPARE(result.err, "tarvolin-script: " + message + '\n');
    QCOMPARE(result.exitCode, 1);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old script"));
}

void TestScriptCommand::usageError_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unknown option") << QStringList { u"--bogus"_s };
    QTest::newRow("output without file") << QStringList { u"-o"_s };
    QTest::newRow("output twice") << QStringList { u"-o"_s, u"a"_s, u"-o"_s, u"b"_s };
}

void TestScriptCommand::usageError()
{
    QFETCH(QStringList, arguments);

    const Result result = runTool(arguments, m_root);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith("tarvolin-script: "), result.err.constData());
    QVERIFY(QDir(m_root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestScriptCommand::help()
{
    const Result result = runTool({ u"--help"_s });
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.contains("--sort"));
    QVERIFY(result.out.contains("-o, --output <FILE>"));
    QVERIFY(result.out.contains("*.dwg"));
    QCOMPARE(result.err, QByteArray());
}

QTEST_GUILESS_MAIN(TestScriptCommand)
#include "tst_scriptcommand.moc"
