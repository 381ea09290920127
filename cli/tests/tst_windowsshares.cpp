#include "testsupport/testfiles.h"
#include "testsupport/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Result = ToolRun;

Result runTool(const QStringList &arguments)
{
    return runProgram(QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), arguments);
}

// The head of a drawing saved by a current CAD release, so the check finds
// nothing to say about it.
bool writeDrawing(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray("AC1032").leftJustified(128, '\0')) == 128;
}

} // namespace

// tarvolin-script on a share (\\server\share\...): tools/windows/test.sh
// names one in TARVOLIN_TEST_SHARE ("\\localhost\vykresy", which Wine
// maps to a folder); a Windows machine without it skips these. The share's
// root is a root like "C:\": ".." stays there, and names are joined to it
// with a second backslash.
class tst_WindowsShares final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void folderOnShare_data();
    void folderOnShare();
    void outputListCheckAndAfter();

private:
    QString m_root;
    QString m_folder;
};

void tst_WindowsShares::initTestCase()
{
    const QString share = qEnvironmentVariable("TARVOLIN_TEST_SHARE");
    if (share.isEmpty())
        QSKIP("no share named in TARVOLIN_TEST_SHARE");
    m_root = share + u'\\';
    m_folder = m_root + u"Rodinný dům"_s;
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(writeDrawing(m_root + u"situace.dwg"_s));
    QVERIFY(writeDrawing(m_folder + u"\\půdorys.dwg"_s));
}

void tst_WindowsShares::cleanupTestCase()
{
    if (m_root.isEmpty())
        return;
    QDir(m_folder).removeRecursively();
    QFile::remove(m_root + u"situace.dwg"_s);
}

void tst_WindowsShares::folderOnShare_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("drawing");
    const QString share = qEnvironmentVariable("TARVOLIN_TEST_SHARE");
    const QString atRoot = share + u"\\\\situace.dwg"_s;
    const QString below = share + u"\\Rodinný dům\\půdorys.dwg"_s;
    QTest::newRow("share root") << share + u'\\' << atRoot;
    QTest::newRow("share without separator") << share << atRoot;
    QTest::newRow("forward slashes") << QDir::fromNativeSeparators(share) + u'/' << atRoot;
    QTest::newRow("share's parent") << share + u"\\.."_s << atRoot;
    QTest::newRow("far above the share") << share + u"\\Rodinný dům\\..\\..\\.."_s << atRoot;
    QTest::newRow("folder") << share + u"\\Rodinný dům\\"_s << below;
    QTest::newRow("folder, dots") << share + u"\\.\\Rodinný dům\\..\\Rodinný dům"_s << below;
}

void tst_WindowsShares::folderOnShare()
{
    QFETCH(QString, argument);
    QFETCH(QString, drawing);
    const Result result = runTool({argument});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, scriptOf({drawing}));
}

// The script saved at the share's root, a list of share paths read back,
// the check, and the morning after: each takes the share's paths as they
// stand. The drawings lie below the root: Wine keeps the doubled separator
// of "\\server\share\\name.dwg" and finds no such file, where Windows
// makes one separator of it.
void tst_WindowsShares::outputListCheckAndAfter()
{
    const QString script = m_root + u"CISTI.scr"_s;
    const auto removeScript = qScopeGuard([&script] { QFile::remove(script); });
    const QString night = m_folder + u"\\noc"_s;
    QVERIFY(QDir().mkpath(night));
    const QStringList drawings{night + u"\\01.dwg"_s, night + u"\\02.dwg"_s};
    for (const QString &drawing : drawings)
        QVERIFY(writeDrawing(drawing));

    Result result = runTool({u"-o"_s, script, u"--check"_s, drawings.first(), drawings.last()});
    QVERIFY2(result.err.endsWith("checked 2 drawings, 0 findings; versions: 2018 and later (AC1032) 2\r\n"),
             result.err.constData());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(fileContent(script), scriptOf(drawings));

    const QString list = m_root + u"seznam.txt"_s;
    const auto removeList = qScopeGuard([&list] { QFile::remove(list); });
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((drawings.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    }
    for (const QString &listed : {list, script}) {
        result = runTool({u"--check-only"_s, u"--list"_s, listed});
        QVERIFY2(result.err.contains("0 findings"), result.err.constData());
        QCOMPARE(result.exitCode, 0);
        result = runTool({u"--list"_s, listed});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, scriptOf(drawings));
    }

    // The night's run saved both drawings; then one of them only.
    const QDateTime runStart = QFileInfo(script).lastModified();
    for (const QString &drawing : drawings)
        QVERIFY(setModified(drawing, runStart.addSecs(60)));
    result = runTool({u"--after"_s, script});
    QVERIFY2(result.err.contains("saved 2 of 2 drawings"), result.err.constData());
    QCOMPARE(result.exitCode, 0);
    QVERIFY(setModified(drawings.last(), runStart.addSecs(-60)));
    result = runTool({u"--after"_s, script});
    QCOMPARE(result.exitCode, 3);
}

QTEST_GUILESS_MAIN(tst_WindowsShares)
#include "tst_windowsshares.moc"
