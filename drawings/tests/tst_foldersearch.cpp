#include "drawings/foldersearch.h"
#include "drawings/pathjoin.h"
#include "drawings/wildcard.h"
#ifndef Q_OS_WIN
#include "testsupport/deepfolders.h"
#endif
#ifdef Q_OS_LINUX
#include "testsupport/permissionbits.h"
#include "testsupport/slowmount.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The folders a walk reads, in its order, worked out with QDir: folder,
// then each real sub-folder's tree, in the platform's own unsorted order.
QStringList foldersByQDir(const QString &folder)
{
    QStringList folders{folder};
    const QDir::Filters every = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoSymLinks | every, QDir::Unsorted))
        folders.append(foldersByQDir(joinPath(folder, name)));
    return folders;
}

// One folder's matching entries in the platform's own unsorted order.
QStringList drawingsByQDir(const QString &folder)
{
    QStringList paths;
    const QDir::Filters every = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*.dwg")}, QDir::AllEntries | every, QDir::Unsorted))
        paths.append(joinPath(folder, name));
    return paths;
}

// What the walk must give: each folder's drawings, the folders in the walk's order.
QStringList walkedByQDir(const QString &folder)
{
    QStringList paths;
    for (const QString &walked : foldersByQDir(folder))
        paths.append(drawingsByQDir(walked));
    return paths;
}

// A skipped folder as the tests compare it: "path: code".
QStringList described(const QList<OsResult<>> &folders)
{
    QStringList texts;
    for (const OsResult<> &folder : folders)
        texts.append(QStringLiteral("%1: %2").arg(folder.path()).arg(folder.error()));
    return texts;
}

} // namespace

class tst_FolderSearch final : public QObject
{
    Q_OBJECT

private slots:
    void wildcard_data();
    void wildcard();
    void foldingKeepsEachCodePointsPlane();
    void findsEveryKindOfMatchingEntry();
    void keepsTheFileSystemOrder();
    void hiddenEntriesAreScannedNotBrowsed();
    void unreadableFolderYieldsNothing_data();
    void unreadableFolderYieldsNothing();
#ifdef Q_OS_LINUX
    void readThatBreaksOffYieldsNothing();
#endif
    void treeGivesFoldersBeforeSubFolders();
    void treeFollowsNoLinks();
    void treeSkipsAndNamesUnreadableFolders_data();
    void treeSkipsAndNamesUnreadableFolders();
    void treeWalkTellsProgressAndStops_data();
    void treeWalkTellsProgressAndStops();
#ifndef Q_OS_WIN
    void namesDecodeAsQtDecodesThem_data();
    void namesDecodeAsQtDecodesThem();
    void treeEntersFoldersWhoseNamesDontDecode();
#endif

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
    QTest::newRow("shorter than the extension") << "*.dwg" << "dwg" << false;
    QTest::newRow("ending with a question mark") << "*.dw?" << "plan.DWF" << true;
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
    // U+10400 folds to U+10428: a pair of UTF-16 units that folds as one.
    const QString deseret = QString::fromUtf8("\xF0\x90\x90\x80");
    const QString deseretFolded = QString::fromUtf8("\xF0\x90\x90\xA8");
    QTest::newRow("pair in the name") << "*.dwg" << deseret + QStringLiteral("x.dwg") << true;
    QTest::newRow("pair before the extension") << "*.dwg" << QStringLiteral("x.dw") + deseret << false;
    QTest::newRow("question mark is one unit of a pair") << "?.dwg" << deseret + QStringLiteral(".dwg") << false;
    QTest::newRow("two question marks take a pair") << "??.dwg" << deseret + QStringLiteral(".dwg") << true;
    QTest::newRow("pair in the pattern folds") << deseretFolded + QStringLiteral("*") << deseret + QStringLiteral("x.dwg") << true;
    QTest::newRow("pair in the pattern differs") << deseret + QStringLiteral("*") << QStringLiteral("\xD801\xDC01x") << false;
}

void tst_FolderSearch::foldingKeepsEachCodePointsPlane()
{
    // Wildcard folds a name unit by unit unless its pattern holds surrogates:
    // sound only because no character of the BMP folds to one beyond it, nor
    // the other way round.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const char32_t folded = QChar::toCaseFolded(c);
        if ((c > 0xFFFF) != (folded > 0xFFFF))
            QFAIL(qPrintable(QStringLiteral("U+%1 folds to U+%2").arg(uint(c), 4, 16).arg(uint(folded), 4, 16)));
    }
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

    const OsResult<QStringList> search = searchFolder(dir.path(), Wildcard(QStringLiteral("*.dwg")));
    QCOMPARE(search.error(), 0);
    QCOMPARE(search.path(), dir.path());
    QStringList found = search.value();
    found.sort();
    QCOMPARE(found, QStringList({QStringLiteral(".hidden.dwg"), QStringLiteral("B.DWG"), QStringLiteral("a.dwg"),
                                 QStringLiteral("sub.dwg"), QStringLiteral("výkres č. 1.dwg")}));
    const QStringList every = searchFolder(dir.path(), Wildcard(QStringLiteral("*"))).value();
    QCOMPARE(every.size(), 8);
    QVERIFY2(!every.contains(QStringLiteral(".")), "'.' and '..' are never entries");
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
    QCOMPARE(searchFolder(dir.path(), Wildcard(QStringLiteral("*.dwg"))).value(), platformOrder);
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
    const OsResult<FolderContents> read = readFolderContents(dir.path());
    QCOMPARE(read.error(), 0);
    QCOMPARE(read.path(), dir.path());
    const FolderContents &contents = read.value();
    QStringList files = contents.files;
    files.sort();
    QCOMPARE(files, QStringList({QStringLiteral("a.dwg"), QStringLiteral("notes.txt")}));
    QCOMPARE(contents.subFolders, QStringList{QStringLiteral("sub")});
    QStringList drawings = contents.drawings;
    drawings.sort();
    QStringList expected = hiddenDrawings + QStringList{QStringLiteral("a.dwg")};
    expected.sort();
    QCOMPARE(drawings, expected);
    // The command line's search finds the same entries, joined to the folder.
    QStringList joined;
    for (const QString &name : contents.drawings)
        joined.append(joinPath(dir.path(), name));
    QCOMPARE(searchDrawings(dir.path()).value(), joined);
}

void tst_FolderSearch::unreadableFolderYieldsNothing_data()
{
    QTest::addColumn<QString>("kind");
    // Whether the browser may call the folder gone rather than unreadable.
    QTest::addColumn<bool>("missing");
    QTest::newRow("missing") << "missing" << true;
    QTest::newRow("a file") << "file" << true;
    QTest::newRow("below a file") << "below a file" << true;
#ifndef Q_OS_WIN
    QTest::newRow("no read permission") << "unreadable" << false;
#endif
}

void tst_FolderSearch::unreadableFolderYieldsNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, missing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.filePath(QStringLiteral("x"));
    if (kind == QLatin1String("file")) {
        touch(folder);
    } else if (kind == QLatin1String("below a file")) {
        touch(folder);
        folder += QStringLiteral("/y");
    } else if (kind == QLatin1String("unreadable")) {
#ifndef Q_OS_WIN
        if (::geteuid() == 0)
            QSKIP("root reads any folder");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x")));
        touch(dir.filePath(QStringLiteral("x/a.dwg")));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
#endif
    }
    const OsResult<QStringList> search = searchFolder(folder, Wildcard(QStringLiteral("*.dwg")));
    QVERIFY(search.value().isEmpty());
    QVERIFY(!search.ok());
    QVERIFY(search.error() != 0);
    QCOMPARE(search.path(), folder);
    // The drawing scan and the browser's read fail alike and say why, for
    // the window to tell a folder that vanished from one it may not read.
    const OsResult<QStringList> scan = searchDrawings(folder);
    QVERIFY(scan.value().isEmpty());
    QCOMPARE(scan.error(), search.error());
    QCOMPARE(scan.path(), folder);
    const OsResult<FolderContents> read = readFolderContents(folder);
    QVERIFY(read.value().files.isEmpty());
    QVERIFY(read.value().subFolders.isEmpty());
    QVERIFY(read.value().drawings.isEmpty());
    QCOMPARE(read.error(), search.error());
    QCOMPARE(read.path(), folder);
    QCOMPARE(isMissingFolderError(read.error()), missing);
#ifndef Q_OS_WIN
    ::chmod(QFile::encodeName(folder).constData(), 0700);
#endif
}

#ifdef Q_OS_LINUX
void tst_FolderSearch::readThatBreaksOffYieldsNothing()
{
    // A file server that goes away in the middle of a folder: the entries
    // handed over before are no folder's contents.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < 40; ++i) {
        touch(dir.filePath(QStringLiteral("drawing-%1.dwg").arg(i)));
        touch(dir.filePath(QStringLiteral("notes-%1.txt").arg(i)));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder-%1").arg(i)));
    }
    constexpr int handedOver = 60;
    SlowMount server;
    if (!server.mount(dir.path(), 0, handedOver))
        QSKIP(qPrintable(server.skipReason()));
    const QString folder = server.mountPoint();

    // The fixture itself: the folder's first entries do arrive, then the
    // read fails.
    DIR *raw = ::opendir(QFile::encodeName(folder).constData());
    QVERIFY(raw);
    int arrived = 0;
    errno = 0;
    while (::readdir(raw))
        ++arrived;
    const int rawError = errno;
    ::closedir(raw);
    QCOMPARE(arrived, handedOver);
    QCOMPARE(rawError, EIO);

    const OsResult<FolderContents> read = readFolderContents(folder);
    QCOMPARE(read.error(), EIO);
    QCOMPARE(read.path(), folder);
    QVERIFY(read.value().subFolders.isEmpty());
    QVERIFY(read.value().files.isEmpty());
    QVERIFY(read.value().drawings.isEmpty());
    // Not taken for a folder that vanished: the browser words it as unreadable.
    QVERIFY(!isMissingFolderError(read.error()));
    const OsResult<QStringList> search = searchFolder(folder, Wildcard(QStringLiteral("*")));
    QCOMPARE(search.error(), EIO);
    QVERIFY(search.value().isEmpty());
    const OsResult<QStringList> scan = searchDrawings(folder);
    QCOMPARE(scan.error(), EIO);
    QVERIFY(scan.value().isEmpty());
}
#endif

void tst_FolderSearch::treeGivesFoldersBeforeSubFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QDir::toNativeSeparators(dir.path());
    const QStringList files = {
        QStringLiteral("a.dwg"), QStringLiteral("B.DWG"), QStringLiteral(".h.dwg"), QStringLiteral("notes.txt"),
        QStringLiteral("sub1/c.dwg"), QStringLiteral("sub1/deeper/d.dwg"), QStringLiteral("sub1/deeper/e.txt"),
        QStringLiteral("sub2/f.dwg"), QStringLiteral("x.dwg/inside.dwg"), QStringLiteral(".hidden/g.dwg"),
        QStringLiteral("empty/nothing.txt")};
    for (const QString &file : files) {
        QVERIFY(QDir(root).mkpath(QFileInfo(file).path()));
        touch(QDir(root).filePath(file));
    }
    // Enough folders that an order of the walk's own would show.
    for (int i = 0; i < 40; ++i) {
        QVERIFY(QDir(root).mkpath(QStringLiteral("many/f%1").arg(i)));
        touch(QDir(root).filePath(QStringLiteral("many/f%1/%1.dwg").arg(i)));
    }

    const OsResult<DrawingTree> walk = searchDrawingTree(root);
    QCOMPARE(walk.error(), 0);
    QCOMPARE(walk.path(), root);
    const DrawingTree &tree = walk.value();
    QVERIFY(tree.unreadableFolders.isEmpty());
    QVERIFY(!tree.cancelled);
    QCOMPARE(tree.drawings, walkedByQDir(root));
    QCOMPARE(tree.drawings.size(), 9 + 40);
    // A folder named like a drawing is an entry, and its contents are found too.
    QVERIFY(tree.drawings.contains(joinPath(root, QStringLiteral("x.dwg"))));
    QVERIFY(tree.drawings.contains(joinPath(joinPath(root, QStringLiteral("x.dwg")), QStringLiteral("inside.dwg"))));
    QVERIFY(tree.drawings.contains(joinPath(joinPath(root, QStringLiteral(".hidden")), QStringLiteral("g.dwg"))));
    // The top folder's own entries come first, as the folder scan gives them.
    QCOMPARE(tree.drawings.mid(0, 4), searchDrawings(root).value());
}

void tst_FolderSearch::treeFollowsNoLinks()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links need privileges on Windows");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(elsewhere));
    touch(root + QStringLiteral("/a.dwg"));
    touch(root + QStringLiteral("/sub/b.dwg"));
    touch(elsewhere + QStringLiteral("/z.dwg"));
    // Loops up and into itself, a way out of the tree, and a link to a
    // folder named like a drawing.
    QVERIFY(QFile::link(QStringLiteral(".."), root + QStringLiteral("/sub/up")));
    QVERIFY(QFile::link(QStringLiteral("."), root + QStringLiteral("/loop")));
    QVERIFY(QFile::link(elsewhere, root + QStringLiteral("/out")));
    QVERIFY(QFile::link(QStringLiteral("sub"), root + QStringLiteral("/sub-link.dwg")));
    QVERIFY(QFile::link(QStringLiteral("a.dwg"), root + QStringLiteral("/file-link.dwg")));

    const DrawingTree tree = searchDrawingTree(root).value();
    QVERIFY(tree.unreadableFolders.isEmpty());
    QStringList found = tree.drawings;
    found.sort();
    // Links are entries like any other (the scan lists them too); only
    // folders themselves are walked into.
    QCOMPARE(found, (QStringList{root + QStringLiteral("/a.dwg"), root + QStringLiteral("/file-link.dwg"),
                                 root + QStringLiteral("/sub-link.dwg"), root + QStringLiteral("/sub/b.dwg")}));

    // The folder asked for is walked even when it is itself a link.
    const QString rootLink = dir.filePath(QStringLiteral("root-link"));
    QVERIFY(QFile::link(root, rootLink));
    QCOMPARE(searchDrawingTree(rootLink).value().drawings.size(), 4);
#endif
}

void tst_FolderSearch::treeSkipsAndNamesUnreadableFolders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("top folder missing") << "missing";
    QTest::newRow("top folder a file") << "file";
#ifndef Q_OS_WIN
    QTest::newRow("sub-folders without read permission") << "unreadable";
    QTest::newRow("sub-folders beyond the longest path") << "too deep";
#endif
}

void tst_FolderSearch::treeSkipsAndNamesUnreadableFolders()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("root"));
    if (kind == QLatin1String("missing") || kind == QLatin1String("file")) {
        if (kind == QLatin1String("file"))
            touch(root);
        const OsResult<DrawingTree> tree = searchDrawingTree(root);
        QVERIFY(tree.value().drawings.isEmpty());
        // The same reason the folder scan gives for it.
        QVERIFY(tree.error() != 0);
        QCOMPARE(tree.error(), searchDrawings(root).error());
        QCOMPARE(tree.path(), root);
        // The top folder is one of the folders skipped.
        QCOMPARE(described(tree.value().unreadableFolders), QStringList{QStringLiteral("%1: %2").arg(root).arg(tree.error())});
        return;
    }
#ifndef Q_OS_WIN
    QVERIFY(QDir().mkpath(root + QStringLiteral("/open")));
    touch(root + QStringLiteral("/a.dwg"));
    touch(root + QStringLiteral("/open/b.dwg"));
    QStringList expected = {root + QStringLiteral("/a.dwg"), root + QStringLiteral("/open/b.dwg")};
    QStringList closed;
    // Before anything is built: QTemporaryDir can't remove either kind.
    const auto restore = qScopeGuard([&] {
        for (const QString &folder : std::as_const(closed))
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        if (kind == QLatin1String("too deep"))
            removeDeepTree(root + QStringLiteral("/open"));
    });
    QStringList skipped;
    if (kind == QLatin1String("unreadable")) {
        // Siblings and a folder below one read, so the walk's order shows.
        for (const QString &name : {QStringLiteral("/closed"), QStringLiteral("/open/closed too"),
                                    QStringLiteral("/open/closed three"), QStringLiteral("/zz closed")}) {
            QVERIFY(QDir().mkpath(root + name + QStringLiteral("/below")));
            touch(root + name + QStringLiteral("/c.dwg"));
            touch(root + name + QStringLiteral("/below/d.dwg"));
        }
        // Worked out while they can still be read, in the walk's order.
        for (const QString &folder : foldersByQDir(root)) {
            if (folder.contains(QStringLiteral("closed")) && !folder.endsWith(QStringLiteral("/below"))) {
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
                closed.append(folder);
                skipped.append(QStringLiteral("%1: %2").arg(folder).arg(EACCES));
            }
        }
        QCOMPARE(closed.size(), 4);
    } else {
        // Root reads any folder, but no one opens a path longer than the
        // system allows: such a folder can't be read by its path either.
        const QStringList reachable = makeTooDeepFolders(root + QStringLiteral("/open"));
        QVERIFY(!reachable.isEmpty());
        expected += reachable;
        const QString beyond = QFileInfo(reachable.last()).path() + u'/' + QString(200, u'n');
        skipped.append(QStringLiteral("%1: %2").arg(beyond).arg(ENAMETOOLONG));
    }

    OsResult<DrawingTree> walk;
    {
        // As a user without root meets them: root reads a folder of any bits.
        const bool asUser = kind == QLatin1String("unreadable") && ::geteuid() == 0;
#ifdef Q_OS_LINUX
        std::optional<PermissionBits> bits;
        if (asUser) {
            bits.emplace();
            if (!bits->apply())
                QSKIP("can't hold root to permission bits here");
        }
#else
        if (asUser)
            QSKIP("root reads any folder");
#endif
        walk = searchDrawingTree(root);
    }
    const DrawingTree &tree = walk.value();
    QCOMPARE(described(tree.unreadableFolders), skipped);
    // Only the top folder's own failure is the walk's.
    QCOMPARE(walk.error(), 0);
    QVERIFY(!tree.cancelled);
    QStringList found = tree.drawings;
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
#endif
}

void tst_FolderSearch::treeWalkTellsProgressAndStops_data()
{
    // The folders the walk reads before it is stopped; -1 never stops it.
    QTest::addColumn<int>("foldersRead");
    QTest::newRow("never stopped") << -1;
    QTest::newRow("stopped before the top folder") << 0;
    QTest::newRow("stopped after the top folder") << 1;
    QTest::newRow("stopped inside a sub-tree") << 4;
    QTest::newRow("stopped before the last folder") << 10;
}

void tst_FolderSearch::treeWalkTellsProgressAndStops()
{
    QFETCH(int, foldersRead);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QDir::toNativeSeparators(dir.path());
    // Eleven folders, most with drawings, some without: a count that stands
    // still between two folders shows too.
    for (const QString &file : {QStringLiteral("a.dwg"), QStringLiteral("p/b.dwg"), QStringLiteral("p/c.dwg"),
                                QStringLiteral("p/q/d.dwg"), QStringLiteral("p/q/r/e.dwg"), QStringLiteral("p/s/notes.txt"),
                                QStringLiteral("t/f.dwg"), QStringLiteral("t/u/g.dwg"), QStringLiteral("t/v/w.txt"),
                                QStringLiteral("x/h.dwg"), QStringLiteral("x/y/i.dwg"), QStringLiteral("z/j.dwg")}) {
        QVERIFY(QDir(root).mkpath(QFileInfo(file).path()));
        touch(QDir(root).filePath(file));
    }
    const QStringList folders = foldersByQDir(root);
    QCOMPARE(folders.size(), 11);
    const qsizetype read = foldersRead < 0 ? folders.size() : foldersRead;

    QStringList told;
    QList<qsizetype> counts;
    const OsResult<DrawingTree> walk = searchDrawingTree(root, [&](const QString &folder, qsizetype found) {
        told.append(folder);
        counts.append(found);
        return foldersRead < 0 || told.size() <= foldersRead;
    });
    // Told of each folder before its read, in the walk's order, with the
    // drawings found in the folders before it; after the stop, of none.
    QStringList expectedTold = folders.mid(0, read + (foldersRead < 0 ? 0 : 1));
    QCOMPARE(told, expectedTold);
    QStringList expected;
    QList<qsizetype> expectedCounts;
    for (const QString &folder : expectedTold) {
        expectedCounts.append(expected.size());
        if (expectedCounts.size() <= read)
            expected.append(drawingsByQDir(folder));
    }
    QCOMPARE(counts, expectedCounts);
    // What the folders read before the stop gave, and nothing of the rest.
    QCOMPARE(walk.value().drawings, expected);
    QCOMPARE(walk.value().cancelled, foldersRead >= 0);
    QVERIFY(walk.value().unreadableFolders.isEmpty());
    QCOMPARE(walk.error(), 0);
    if (foldersRead < 0)
        QCOMPARE(walk.value().drawings, walkedByQDir(root));
}

#ifndef Q_OS_WIN

void tst_FolderSearch::namesDecodeAsQtDecodesThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii, longer than a block") << QByteArray("plain ascii name longer than sixteen bytes.dwg");
    QTest::newRow("czech") << QByteArray("v\xC3\xBDkres \xC4\x8D. 1 \xE2\x80\x93 p\xC5\xAF" "dorys p\xC5\x99\xC3\xADzem\xC3\xAD.dwg");
    QTest::newRow("czech after a block") << QByteArray("a-long-ascii-prefix-of-bytes-\xC5\x99" "ez.dwg");
    QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBF" "bom.dwg");
    QTest::newRow("noncharacters") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF.dwg");
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF.dwg");
    QTest::newRow("not utf-8") << QByteArray("\xFF.dwg");
    QTest::newRow("stray continuation") << QByteArray("abc\x80.dwg");
    QTest::newRow("invalid after a block") << QByteArray("a-long-ascii-prefix-of-bytes-\xFF.dwg");
    QTest::newRow("overlong two") << QByteArray("\xC0\xAF.dwg");
    QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF.dwg");
    QTest::newRow("overlong four") << QByteArray("\xF0\x80\x80\xAF.dwg");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80.dwg");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80.dwg");
    QTest::newRow("cut short") << QByteArray("\xE2\x82.dwg");
    QTest::newRow("cut short at the end") << QByteArray("name.dwg\xE2\x82");
}

void tst_FolderSearch::namesDecodeAsQtDecodesThem()
{
    // Names are decoded by hand where they are valid UTF-8 and by Qt
    // otherwise: either way exactly as Qt's file-name decoding, except that
    // a byte-order mark that starts a name is kept.
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + bytes;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // QTemporaryDir removes by decoded names, which miss a name that isn't
    // valid UTF-8: the file goes by its bytes.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.constData()); });
    QStringDecoder decode(QStringConverter::System,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString expected = decode(bytes);
    QCOMPARE(searchFolder(dir.path(), Wildcard(QStringLiteral("*"))).value(), QStringList{expected});
    QCOMPARE(readFolderContents(dir.path()).value().files, QStringList{expected});
}

void tst_FolderSearch::treeEntersFoldersWhoseNamesDontDecode()
{
    // Their text names no folder, so the walk must open them by the bytes of
    // their names; only the paths it gives are text.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/sub\xFF";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QByteArray drawing = folder + "/a.dwg";
    const int fd = ::open(drawing.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // QTemporaryDir removes by decoded names, which miss these.
    const auto remove = qScopeGuard([&] {
        ::unlink(drawing.constData());
        ::rmdir(folder.constData());
    });

    const OsResult<DrawingTree> walk = searchDrawingTree(dir.path());
    QCOMPARE(walk.error(), 0);
    QVERIFY(walk.value().unreadableFolders.isEmpty());
    const QString shown = joinPath(dir.path(), QFile::decodeName("sub\xFF"));
    QCOMPARE(walk.value().drawings, QStringList{joinPath(shown, QStringLiteral("a.dwg"))});
}

#endif

QTEST_GUILESS_MAIN(tst_FolderSearch)
#include "tst_foldersearch.moc"
