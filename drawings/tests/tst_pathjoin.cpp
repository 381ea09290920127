#include "drawings/pathjoin.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PathStyle)

// The path rules are rules of the text: the Windows ones are checked on
// every system, and where a path meets the real join, on Windows itself.
class tst_PathJoin final : public QObject
{
    Q_OBJECT

private slots:
    void rootLength_data();
    void rootLength();
    void cleaned_data();
    void cleaned();
    void folderJoinedToNames_data();
    void folderJoinedToNames();
};

void tst_PathJoin::rootLength_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");

    const PathStyle posix = PathStyle::Posix;
    QTest::newRow("posix root") << posix << u"/"_s << u"/"_s;
    QTest::newRow("posix absolute") << posix << u"/home/jana/a.dwg"_s << u"/"_s;
    QTest::newRow("posix relative") << posix << u"a/b.dwg"_s << QString();
    QTest::newRow("posix empty") << posix << QString() << QString();
    // Linux takes a leading "//" as "/": no server is asked.
    QTest::newRow("posix double slash") << posix << u"//server/share/a.dwg"_s << u"/"_s;
    QTest::newRow("posix backslashes") << posix << u"\\\\server\\share\\a.dwg"_s << QString();

    const PathStyle windows = PathStyle::Windows;
    QTest::newRow("drive root") << windows << u"C:\\"_s << u"C:\\"_s;
    QTest::newRow("drive path") << windows << u"c:/Projekty/a.dwg"_s << u"c:/"_s;
    QTest::newRow("drive alone") << windows << u"C:"_s << QString();
    QTest::newRow("drive's current folder") << windows << u"C:a.dwg"_s << QString();
    QTest::newRow("current drive's root") << windows << u"\\Projekty\\a.dwg"_s << QString();
    QTest::newRow("relative") << windows << u"Projekty\\a.dwg"_s << QString();
    QTest::newRow("resource") << windows << u":/a.dwg"_s << QString();
    QTest::newRow("share path") << windows << u"\\\\server\\share\\dir\\a.dwg"_s << u"\\\\server\\share\\"_s;
    QTest::newRow("share root") << windows << u"\\\\server\\share\\"_s << u"\\\\server\\share\\"_s;
    QTest::newRow("share without separator") << windows << u"\\\\server\\share"_s << u"\\\\server\\share"_s;
    QTest::newRow("share, forward slashes") << windows << u"//nas/vykresy/a.dwg"_s << u"//nas/vykresy/"_s;
    QTest::newRow("share, mixed separators") << windows << u"/\\nas\\vykresy/a.dwg"_s << u"/\\nas\\vykresy/"_s;
    QTest::newRow("device path") << windows << u"\\\\?\\unix\\tmp\\a.dwg"_s << u"\\\\?\\unix\\"_s;
    QTest::newRow("server alone") << windows << u"\\\\server"_s << QString();
    QTest::newRow("server, no share") << windows << u"\\\\server\\"_s << QString();
    QTest::newRow("no server") << windows << u"\\\\\\share\\a.dwg"_s << QString();
    QTest::newRow("empty share") << windows << u"\\\\server\\\\a.dwg"_s << QString();
}

void tst_PathJoin::rootLength()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, path);
    QFETCH(QString, root);
    QCOMPARE(path.first(pathRootLength(path, style)), root);
}

void tst_PathJoin::cleaned_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cleaned");

    const PathStyle posix = PathStyle::Posix;
    QTest::newRow("posix root") << posix << u"/"_s << u"/"_s;
    QTest::newRow("posix folder") << posix << u"/home//jana/./vykresy/"_s << u"/home/jana/vykresy"_s;
    QTest::newRow("posix parent") << posix << u"/home/jana/../petr"_s << u"/home/petr"_s;
    QTest::newRow("posix double slash") << posix << u"//server/share/a"_s << u"/server/share/a"_s;

    const PathStyle windows = PathStyle::Windows;
    QTest::newRow("drive root") << windows << u"C:\\"_s << u"C:/"_s;
    QTest::newRow("drive folder") << windows << u"C:\\Projekty\\\\Lipová\\"_s << u"C:/Projekty/Lipová"_s;
    QTest::newRow("above a drive's root") << windows << u"C:\\Projekty\\..\\..\\.."_s << u"C:/"_s;
    QTest::newRow("drive root joined") << windows << u"C:\\\\a.dwg"_s << u"C:/a.dwg"_s;
    QTest::newRow("relative") << windows << u"a\\..\\b\\.\\c"_s << u"b/c"_s;
    QTest::newRow("share root") << windows << u"\\\\server\\share\\"_s << u"//server/share/"_s;
    QTest::newRow("share without separator") << windows << u"\\\\server\\share"_s << u"//server/share/"_s;
    QTest::newRow("share folder") << windows << u"\\\\server\\share\\dir\\"_s << u"//server/share/dir"_s;
    QTest::newRow("share folder, dots") << windows << u"\\\\server\\share\\a\\.\\b\\\\c\\..\\d"_s
                                        << u"//server/share/a/b/d"_s;
    QTest::newRow("share's parent") << windows << u"\\\\server\\share\\.."_s << u"//server/share/"_s;
    QTest::newRow("far above a share") << windows << u"\\\\server\\share\\dir\\..\\..\\..\\x"_s
                                       << u"//server/share/x"_s;
    QTest::newRow("share root joined") << windows << u"\\\\server\\share\\\\a.dwg"_s << u"//server/share/a.dwg"_s;
    QTest::newRow("share, forward slashes") << windows << u"//nas/vykresy/2026/"_s << u"//nas/vykresy/2026"_s;
    QTest::newRow("device path") << windows << u"\\\\?\\unix\\tmp\\..\\.."_s << u"//?/unix/"_s;
}

void tst_PathJoin::cleaned()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, path);
    QFETCH(QString, cleaned);
    QCOMPARE(cleanedPath(path, style), cleaned);
    // Cleaning a cleaned path changes nothing: a root keeps its separator.
    QCOMPARE(cleanedPath(cleaned, style), cleaned);
}

void tst_PathJoin::folderJoinedToNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("drawing");

    if constexpr (NativePathStyle == PathStyle::Windows) {
        QTest::newRow("drive root") << u"C:/"_s << u"C:\\"_s << u"C:\\\\a.dwg"_s;
        QTest::newRow("drive folder") << u"C:/Projekty/"_s << u"C:\\Projekty"_s << u"C:\\Projekty\\a.dwg"_s;
        QTest::newRow("share root") << u"\\\\server\\share"_s << u"\\\\server\\share\\"_s
                                    << u"\\\\server\\share\\\\a.dwg"_s;
        QTest::newRow("above the share") << u"//server/share/dir/../.."_s << u"\\\\server\\share\\"_s
                                         << u"\\\\server\\share\\\\a.dwg"_s;
        QTest::newRow("share folder") << u"\\\\server\\share\\dir\\"_s << u"\\\\server\\share\\dir"_s
                                      << u"\\\\server\\share\\dir\\a.dwg"_s;
    } else {
        QTest::newRow("root") << u"/"_s << u"/"_s << u"//a.dwg"_s;
        QTest::newRow("folder") << u"/srv//vykresy/./"_s << u"/srv/vykresy"_s << u"/srv/vykresy/a.dwg"_s;
    }
}

// A root's text ends in its separator and the join adds one, as the script
// has always shown drawings at a drive's root.
void tst_PathJoin::folderJoinedToNames()
{
    QFETCH(QString, folder);
    QFETCH(QString, shown);
    QFETCH(QString, drawing);
    QCOMPARE(folderText(folder), shown);
    QCOMPARE(joinPath(folderText(folder), u"a.dwg"), drawing);
}

QTEST_GUILESS_MAIN(tst_PathJoin)
#include "tst_pathjoin.moc"
