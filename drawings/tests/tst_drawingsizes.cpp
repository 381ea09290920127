#include "drawings/drawingsizes.h"
#include "testsupport/testfiles.h"

#ifdef Q_OS_LINUX
#include "testsupport/permissionbits.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

class tst_DrawingSizes final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sizeOfEachKind_data();
    void sizeOfEachKind();
    void longListAcrossFolders();
    void fastMatchesPlain_data();
    void fastMatchesPlain();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DrawingSizes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_DrawingSizes::sizeOfEachKind_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<qint64>("expected");
    // Looked at as a user without root sees it, where root passes any
    // permission bits.
    QTest::addColumn<bool>("heldToPermissions");

    QTest::newRow("drawing") << u"v/a.dwg"_s << qint64(1234) << false;
    QTest::newRow("empty drawing") << u"v/empty.dwg"_s << qint64(0) << false;
    QTest::newRow("missing") << u"v/gone.dwg"_s << qint64(0) << false;
    QTest::newRow("in a missing folder") << u"gone/a.dwg"_s << qint64(0) << false;
    QTest::newRow("folder named like a drawing") << u"v/folder.dwg"_s << qint64(0) << false;
    QTest::newRow("relative to the current folder") << u"a.dwg"_s << qint64(1234) << false;
    QTest::newRow("doubled separator") << u"v//a.dwg"_s << qint64(1234) << false;
#ifndef Q_OS_WIN
    // Sparse here: no disk space is taken.
    QTest::newRow("beyond 4 GiB") << u"v/huge.dwg"_s << qint64(5'000'000'000) << false;
    QTest::newRow("link to a drawing") << u"v/link.dwg"_s << qint64(1234) << false;
    QTest::newRow("link to nothing") << u"v/dangling.dwg"_s << qint64(0) << false;
    QTest::newRow("FIFO") << u"v/fifo.dwg"_s << qint64(0) << false;
    // Reachable only through the folder's path: a folder that can be
    // passed through but not listed still gives its drawings' sizes.
    QTest::newRow("in a folder that can't be listed") << u"closed/a.dwg"_s << qint64(77) << false;
#endif
#ifdef Q_OS_LINUX
    QTest::newRow("in a folder that can't be listed, no root")
        << u"closed/a.dwg"_s << qint64(77) << true;
    // The drawing is there, but its size can't be read: it counts as missing.
    QTest::newRow("in a folder that can't be passed through, no root")
        << u"shut/a.dwg"_s << qint64(0) << true;
#endif
}

void tst_DrawingSizes::sizeOfEachKind()
{
    QFETCH(QString, entry);
    QFETCH(qint64, expected);
    QFETCH(bool, heldToPermissions);
#ifndef Q_OS_LINUX
    // Every row here is looked at as its own user sees it.
    Q_UNUSED(heldToPermissions);
#endif

    const QString root = m_dir->path();
    QVERIFY(writeFileOfSize(root + u"/v/a.dwg"_s, 1234));
    QVERIFY(writeFileOfSize(root + u"/v/empty.dwg"_s, 0));
    QVERIFY(writeFileOfSize(root + u"/a.dwg"_s, 1234));
    QVERIFY(QDir(root).mkpath(u"v/folder.dwg"_s));
#ifndef Q_OS_WIN
    QVERIFY(writeFileOfSize(root + u"/v/huge.dwg"_s, 5'000'000'000));
    QVERIFY(QFile::link(root + u"/v/a.dwg"_s, root + u"/v/link.dwg"_s));
    QVERIFY(QFile::link(root + u"/v/nowhere.dwg"_s, root + u"/v/dangling.dwg"_s));
    QCOMPARE(::mkfifo(QFile::encodeName(root + u"/v/fifo.dwg"_s).constData(), 0644), 0);
    QVERIFY(writeFileOfSize(root + u"/closed/a.dwg"_s, 77));
    QVERIFY(QFile::setPermissions(root + u"/closed"_s, QFileDevice::ExeOwner | QFileDevice::WriteOwner));
    QVERIFY(writeFileOfSize(root + u"/shut/a.dwg"_s, 88));
    QVERIFY(QFile::setPermissions(root + u"/shut"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
#endif
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    // The list's paths are absolute, but nothing stops a relative one.
    const QString path = entry == u"a.dwg"_s ? entry : QDir::toNativeSeparators(root + u'/' + entry);
    // Beside a drawing of another folder, and the same again: the folder
    // each entry is looked up in is its own.
    const QStringList entries = { path, root + u"/v/a.dwg"_s, path };
    QList<qint64> sizes;
    QList<qint64> plainSizes;
    {
#ifdef Q_OS_LINUX
        std::optional<PermissionBits> bits;
        if (heldToPermissions) {
            bits.emplace();
            if (!bits->apply())
                QSKIP("can't hold root to permission bits here");
        }
#endif
        sizes = drawingSizes(entries);
        plainSizes = drawingSizesPlain(entries);
    }
    QVERIFY(QDir::setCurrent(previous));
#ifndef Q_OS_WIN
    for (const QString &folder : {u"/closed"_s, u"/shut"_s})
        QFile::setPermissions(root + folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    const QList<qint64> expectedSizes = { expected, 1234, expected };
    QCOMPARE(sizes, expectedSizes);
    QCOMPARE(plainSizes, expectedSizes);
}

void tst_DrawingSizes::longListAcrossFolders()
{
    // Long enough to be cut into slices for several threads; the folders
    // take turns, so a slice's entries change folder at every step.
    QList<qint64> expected;
    QStringList entries;
    for (int i = 0; i < 20000; ++i) {
        const QString path = m_dir->filePath(u"f%1/d%2.dwg"_s.arg(i % 3).arg(i));
        if (i % 100 == 0) {
            QVERIFY(writeFileOfSize(path, i));
            expected.append(i);
        } else {
            // Missing: the long list needn't cost the disk 20,000 files.
            expected.append(0);
        }
        entries.append(path);
    }
    QCOMPARE(drawingSizes(entries), expected);
}

void tst_DrawingSizes::fastMatchesPlain_data()
{
    QTest::addColumn<int>("count");
    // Lists that are cut into no slice, one, and several, with a slice
    // boundary falling just before, on and after an entry.
    constexpr int Slice = int(DrawingSizeSliceEntries);
    for (const int count : {0, 1, 2, 17, Slice - 1, Slice, Slice + 1, 2 * Slice - 1, 2 * Slice, 2 * Slice + 1,
                            3 * Slice + 7, 8 * Slice + 3})
        QTest::addRow("%d entries", count) << count;
}

void tst_DrawingSizes::fastMatchesPlain()
{
    QFETCH(int, count);
    QRandomGenerator random(quint32(count) + 1);

    // A pool of every kind of entry, each kind in several folders, drawn
    // from in runs of one folder's entries and in single entries, so the
    // folder a slice holds open changes at every step as well as rarely.
    const QString root = m_dir->path();
    const QStringList folders = { root + u"/a"_s, root + u"/b"_s, root + u"/č ř ü"_s, root + u"/a/deep"_s,
                                  root + u"/日本"_s };
    QList<QStringList> byFolder;
    for (const QString &folder : folders) {
        QStringList pool;
        for (int i = 0; i < 12; ++i) {
            // Names that need more than one byte a character too.
            const QString name = folder + (i % 3 == 0 ? u"/výkres-%1.dwg"_s : u"/d%1.dwg"_s).arg(i);
            QVERIFY(writeFileOfSize(name, qint64(random.bounded(1, 30'000'000))));
            pool.append(name);
        }
        pool.append(folder + u"/missing.dwg"_s);
        QVERIFY(QDir().mkpath(folder + u"/folder.dwg"_s));
        pool.append(folder + u"/folder.dwg"_s);
        pool.append(folder + u'/');
        pool.append(folder + u"//d1.dwg"_s);
        // What comes before the NUL names a drawing; the whole names none.
        pool.append(folder + u"/d1.dwg"_s + QChar(0) + u".dwg"_s);
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(pool.first(), folder + u"/link.dwg"_s));
        pool.append(folder + u"/link.dwg"_s);
        QVERIFY(QFile::link(folder + u"/nowhere.dwg"_s, folder + u"/dangling.dwg"_s));
        pool.append(folder + u"/dangling.dwg"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(folder + u"/fifo.dwg"_s).constData(), 0644), 0);
        pool.append(folder + u"/fifo.dwg"_s);
#endif
        byFolder.append(pool);
    }
    byFolder.append({ root + u"/gone/a.dwg"_s, root + u"/gone/b.dwg"_s, root + u"/a/d1.dwg/x.dwg"_s,
                      root + u"/a"_s + QChar(0) + u"/d1.dwg"_s });
    // Relative to the current folder, which holds drawings of its own.
    byFolder.append({ u"d0.dwg"_s, u"d1.dwg"_s, u"missing.dwg"_s, u"folder.dwg"_s });

    QStringList entries;
    while (entries.size() < count) {
        const QStringList &pool = byFolder.at(random.bounded(int(byFolder.size())));
        const int run = random.bounded(4) == 0 ? int(random.bounded(1, 300)) : 1;
        for (int i = 0; i < run && entries.size() < count; ++i)
            entries.append(pool.at(random.bounded(int(pool.size()))));
    }

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + u"/a"_s));
    const QList<qint64> sizes = drawingSizes(entries);
    const QList<qint64> plainSizes = drawingSizesPlain(entries);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(sizes.size(), entries.size());
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (sizes.at(row) != plainSizes.at(row)) {
            QFAIL(qPrintable(u"row %1, %2: %3, plain %4"_s.arg(row)
                                 .arg(entries.at(row))
                                 .arg(sizes.at(row))
                                 .arg(plainSizes.at(row))));
        }
    }
    // Not a list of zeros and nothing else: most entries name a drawing.
    if (count >= 17)
        QVERIFY(std::count(sizes.cbegin(), sizes.cend(), qint64(0)) < count);
}

QTEST_GUILESS_MAIN(tst_DrawingSizes)
#include "tst_drawingsizes.moc"
