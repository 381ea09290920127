#include "drawings/foldersearch.h"
#include "drawings/wildcard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

class tst_FolderSearch final : public QObject
{
    Q_OBJECT

private slots:
    void wildcard_data();
    void wildcard();
    void findsEveryKindOfMatchingEntry();
    void keepsTheFileSystemOrder();
    void hiddenEntriesAreScannedNotBrowsed();
    void unreadableFolderYieldsNothing_data();
    void unreadableFolderYieldsNothing();

private:
    static void touch(const QString &path);
};

void tst_FolderSearch::touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

void tst_FolderSearch::wildcard_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("extension") << "*.dwg" << "plan.dwg" << true;
    QTest::newRow("upper case name") << "*.dwg" << "PLAN.DWG" << true;
    QTest::newRow("upper case pattern") << "*.DWG" << "plan.dwg" << true;
    QTest::newRow("Czech letters fold") << "Č*.dwg" << "čerpadlo.dwg" << true;
    QTest::newRow("other extension") << "*.dwg" << "plan.dwf" << false;
    QTest::newRow("longer extension") << "*.dwg" << "plan.dwgx" << false;
    QTest::newRow("backup name") << "*.dwg" << "plan.dwg.bak" << false;
    QTest::newRow("only the extension") << "*.dwg" << ".dwg" << true;
    QTest::newRow("question mark is one char") << "a?.dwg" << "ab.dwg" << true;
    QTest::newRow("question mark not zero") << "a?.dwg" << "a.dwg" << false;
    QTest::newRow("star in the middle") << "a*b*c" << "aXbYbZc" << true;
    QTest::newRow("backtracking fails") << "*a*a*a*b" << "aaaaaaaaaaaaaaaaaaaaaaaaaaaa" << false;
    QTest::newRow("dots are literal") << "a.b" << "aXb" << false;
    QTest::newRow("no regex meaning") << "[ab].dwg" << "a.dwg" << false;
    QTest::newRow("brackets literal") << "[ab].dwg" << "[AB].dwg" << true;
    QTest::newRow("star dot star takes any") << "*.*" << "README" << true;
    QTest::newRow("star dot star with dot") << "*.*" << "a.b.c" << true;
    QTest::newRow("name dot star takes bare name") << "plan.*" << "plan" << true;
    QTest::newRow("name dot star other name") << "plan.*" << "plat" << false;
    QTest::newRow("empty pattern") << "" << "a" << false;
    QTest::newRow("star") << "*" << "" << true;
}

void tst_FolderSearch::wildcard()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(Wildcard(pattern).matches(name), matches);
}

void tst_FolderSearch::findsEveryKindOfMatchingEntry()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath(QStringLiteral("a.dwg")));
    touch(dir.filePath(QStringLiteral("B.DWG")));
    touch(dir.filePath(QStringLiteral(".hidden.dwg")));
    touch(dir.filePath(QStringLiteral("výkres č. 1.dwg")));
    touch(dir.filePath(QStringLiteral("notes.txt")));
    touch(dir.filePath(QStringLiteral("a.dwg.bak")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.dwg")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    QStringList found = searchFolder(dir.path(), Wildcard(QStringLiteral("*.dwg")));
    found.sort();
    QCOMPARE(found, QStringList({QStringLiteral(".hidden.dwg"), QStringLiteral("B.DWG"), QStringLiteral("a.dwg"),
                                 QStringLiteral("sub.dwg"), QStringLiteral("výkres č. 1.dwg")}));
    QVERIFY(searchFolder(dir.path(), Wildcard(QStringLiteral("*"))).size() == 8);
    QVERIFY2(!searchFolder(dir.path(), Wildcard(QStringLiteral("*"))).contains(QStringLiteral(".")),
             "'.' and '..' are never entries");
}

void tst_FolderSearch::keepsTheFileSystemOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < 200; ++i)
        touch(dir.filePath(QStringLiteral("f%1.dwg").arg(i)));
    // What the platform's own listing gives, unsorted, is the order to keep.
    const QStringList platformOrder =
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    QCOMPARE(searchFolder(dir.path(), Wildcard(QStringLiteral("*.dwg"))), platformOrder);
}

void tst_FolderSearch::hiddenEntriesAreScannedNotBrowsed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath(QStringLiteral("a.dwg")));
    touch(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
#ifdef Q_OS_WIN
    // Hidden and system are attributes on Windows, whatever the name says.
    const QStringList hiddenDrawings{QStringLiteral("hidden.dwg"), QStringLiteral("system.dwg")};
    const QList<DWORD> attributes{FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM};
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("hidden folder")));
    const QStringList hiddenEntries = hiddenDrawings + QStringList{QStringLiteral("hidden folder")};
    for (qsizetype i = 0; i < hiddenEntries.size(); ++i) {
        if (i < hiddenDrawings.size())
            touch(dir.filePath(hiddenEntries[i]));
        const QString path = QDir::toNativeSeparators(dir.filePath(hiddenEntries[i]));
        QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                     attributes.value(i, FILE_ATTRIBUTE_HIDDEN)));
    }
#else
    const QStringList hiddenDrawings{QStringLiteral(".hidden.dwg")};
    touch(dir.filePath(hiddenDrawings.first()));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".hidden folder")));
#endif

    // The browser shows neither; the folder scan takes every drawing.
    const FolderContents contents = readFolderContents(dir.path());
    QStringList files = contents.files;
    files.sort();
    QCOMPARE(files, QStringList({QStringLiteral("a.dwg"), QStringLiteral("notes.txt")}));
    QCOMPARE(contents.subFolders, QStringList{QStringLiteral("sub")});
    QStringList drawings = contents.drawings;
    drawings.sort();
    QStringList expected = hiddenDrawings + QStringList{QStringLiteral("a.dwg")};
    expected.sort();
    QCOMPARE(drawings, expected);
    QCOMPARE(searchDrawings(dir.path()), contents.drawings);
}

void tst_FolderSearch::unreadableFolderYieldsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
#ifndef Q_OS_WIN
    QTest::newRow("no read permission") << "unreadable";
#endif
}

void tst_FolderSearch::unreadableFolderYieldsNothing()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.filePath(QStringLiteral("x"));
    if (kind == QLatin1String("file")) {
        touch(folder);
    } else if (kind == QLatin1String("unreadable")) {
#ifndef Q_OS_WIN
        if (::geteuid() == 0)
            QSKIP("root reads any folder");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x")));
        touch(dir.filePath(QStringLiteral("x/a.dwg")));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
#endif
    }
    QVERIFY(searchFolder(folder, Wildcard(QStringLiteral("*.dwg"))).isEmpty());
#ifndef Q_OS_WIN
    ::chmod(QFile::encodeName(folder).constData(), 0700);
#endif
}

QTEST_GUILESS_MAIN(tst_FolderSearch)
#include "tst_foldersearch.moc"
