#include "drawings/drawingsizes.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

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

    QTest::newRow("drawing") << u"v/a.dwg"_s << qint64(1234);
    QTest::newRow("empty drawing") << u"v/empty.dwg"_s << qint64(0);
    QTest::newRow("missing") << u"v/gone.dwg"_s << qint64(0);
    QTest::newRow("in a missing folder") << u"gone/a.dwg"_s << qint64(0);
    QTest::newRow("folder named like a drawing") << u"v/folder.dwg"_s << qint64(0);
    QTest::newRow("relative to the current folder") << u"a.dwg"_s << qint64(1234);
    QTest::newRow("doubled separator") << u"v//a.dwg"_s << qint64(1234);
#ifndef Q_OS_WIN
    // Sparse here: no disk space is taken.
    QTest::newRow("beyond 4 GiB") << u"v/huge.dwg"_s << qint64(5'000'000'000);
    QTest::newRow("link to a drawing") << u"v/link.dwg"_s << qint64(1234);
    QTest::newRow("link to nothing") << u"v/dangling.dwg"_s << qint64(0);
    QTest::newRow("FIFO") << u"v/fifo.dwg"_s << qint64(0);
    // Reachable only through the folder's path: a folder that can be
    // passed through but not listed still gives its drawings' sizes.
    QTest::newRow("in a folder that can't be listed") << u"closed/a.dwg"_s << qint64(77);
#endif
}

void tst_DrawingSizes::sizeOfEachKind()
{
    QFETCH(QString, entry);
    QFETCH(qint64, expected);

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
#endif
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    // The list's paths are absolute, but nothing stops a relative one.
    const QString path = entry == u"a.dwg"_s ? entry : QDir::toNativeSeparators(root + u'/' + entry);
    // Beside a drawing of another folder, and the same again: the folder
    // each entry is looked up in is its own.
    const QList<qint64> sizes = drawingSizes({ path, root + u"/v/a.dwg"_s, path });
    QVERIFY(QDir::setCurrent(previous));
#ifndef Q_OS_WIN
    QFile::setPermissions(root + u"/closed"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    QCOMPARE(sizes, (QList<qint64>{ expected, 1234, expected }));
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

QTEST_GUILESS_MAIN(tst_DrawingSizes)
#include "tst_drawingsizes.moc"
