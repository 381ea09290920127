#include "testsupport/controls.h"
#include "testsupport/lists.h"
#include "testsupport/slowmount.h"
#include "testsupport/windowdriver.h"
#include "window/folderbrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each pass over a folder of the slow server: long enough that a window
// reading on its own thread would plainly freeze.
constexpr int ServerDelayMs = 2000;
// How long the test waits for a read before taking it as hung.
constexpr int ReadGuardMs = 60000;
// Input handled later than this while a folder is read counts as a frozen
// window (one reading on its own thread would answer after ServerDelayMs).
// An idle window answers within a few milliseconds, well inside the 100 ms
// a user takes for at once; the bound leaves room for a test machine busy
// with other tests, so that only a window that waits for the read fails.
constexpr qint64 LatencyBoundMs = ServerDelayMs / 4;

const QStringList DrawingsOfA = {u"a1.dwg"_s, u"a2.dwg"_s};
const QStringList DrawingsOfB = {u"b1.dwg"_s, u"b2.dwg"_s, u"b3.dwg"_s};

} // namespace

// The browser on a file server behind a slow link (slowfs): the window takes
// input while a folder is read, the newest request wins, and a long read
// shows that it is reading.
class tst_SlowFolders final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowAnswersWhileFolderIsRead();
    void newestRequestWins_data();
    void newestRequestWins();
    void busyShownAfterDelayUntilReadEnds();
    void closingDoesNotWaitForARead();

private:
    // The window started on the slow server's top folder, which holds A and B.
    void openWindow();
    FolderBrowser *browser() const { return m_driver->window()->findChild<FolderBrowser *>(); }
    QString slowFolder(const QString &name) const { return QDir::toNativeSeparators(m_server->mountPoint() + u'/' + name); }
    // Opens the slow folder name as a user does, with Enter in the folder
    // list, and returns without waiting for its read.
    void startOpening(const QString &name);
    // Waits until every read, dropped ones too, has ended.
    bool allReadsEnded() const;

    std::unique_ptr<QTemporaryDir> m_source;
    std::unique_ptr<SlowMount> m_server;
    std::unique_ptr<WindowDriver> m_driver;
};

void tst_SlowFolders::init()
{
    m_source = std::make_unique<QTemporaryDir>();
    QVERIFY(m_source->isValid());
    for (const auto &[folder, names] : {std::pair{u"A"_s, DrawingsOfA}, std::pair{u"B"_s, DrawingsOfB}}) {
        QVERIFY(QDir(m_source->path()).mkdir(folder));
        for (const QString &name : names + QStringList{u"notes.txt"_s}) {
            QFile file(m_source->filePath(folder + u'/' + name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    m_server = std::make_unique<SlowMount>();
    if (!m_server->mount(m_source->path(), ServerDelayMs))
        QSKIP(qPrintable(m_server->skipReason()));
}

void tst_SlowFolders::cleanup()
{
    // A read still waiting when the server goes fails; the window has
    // long let go of it.
    m_driver.reset();
    m_server.reset();
    m_source.reset();
}

void tst_SlowFolders::openWindow()
{
    m_driver = std::make_unique<WindowDriver>(m_server->mountPoint(), QStringList{m_server->mountPoint()});
    QCOMPARE(m_driver->browserFolder(), QDir::toNativeSeparators(m_server->mountPoint()));
}

void tst_SlowFolders::startOpening(const QString &name)
{
    auto *tree = m_driver->control<QTreeWidget>(Controls::FolderList);
    QTreeWidgetItem *item = m_driver->folderItem(name);
    QVERIFY(item);
    tree->setCurrentItem(item);
    QTest::keyClick(tree, Qt::Key_Return);
}

bool tst_SlowFolders::allReadsEnded() const
{
    return QTest::qWaitFor([this] { return browser()->readsUnderWay() == 0; }, ReadGuardMs);
}

void tst_SlowFolders::windowAnswersWhileFolderIsRead()
{
    openWindow();
    auto *tree = m_driver->control<QTreeWidget>(Controls::FolderList);
    QElapsedTimer sincePosted;
    std::optional<qint64> handledAfterMs;
    bool readingThen = false;

    startOpening(u"A"_s);
    QVERIFY(browser()->isReading());
    connect(tree, &QTreeWidget::currentItemChanged, this, [&] {
        if (!handledAfterMs) {
            handledAfterMs = sincePosted.elapsed();
            readingThen = browser()->isReading();
        }
    });
    // Down in the folder list, as the window system delivers a key: posted,
    // for the window's thread to take up when it is free. It moves to the
    // next folder without opening it.
    sincePosted.start();
    QCoreApplication::postEvent(tree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QTRY_VERIFY_WITH_TIMEOUT(handledAfterMs.has_value(), ReadGuardMs);
    qInfo("key press handled after %lld ms while a folder read of %d ms was under way", *handledAfterMs,
          ServerDelayMs);
    QVERIFY2(readingThen, "the key press waited for the folder read");
    QVERIFY2(*handledAfterMs <= LatencyBoundMs, qPrintable(QString::number(*handledAfterMs)));
    QCOMPARE(tree->currentItem()->text(0), u"B"_s);

    // The read still comes in and counts as the change of folder it was.
    QTRY_VERIFY_WITH_TIMEOUT(!browser()->isReading(), ReadGuardMs);
    QCOMPARE(m_driver->browserFolder(), slowFolder(u"A"_s));
    QCOMPARE(m_driver->fileNames(), DrawingsOfA);
    QCOMPARE(sorted(m_driver->entries()), joined(slowFolder(u"A"_s), DrawingsOfA));
}

void tst_SlowFolders::newestRequestWins_data()
{
    QTest::addColumn<bool>("bSlow");
    // A's read ends first, yet B was asked for later.
    QTest::newRow("both on the slow server") << true;
    // B is in at once; A's read ends long after.
    QTest::newRow("B on a fast disk") << false;
}

void tst_SlowFolders::newestRequestWins()
{
    QFETCH(bool, bSlow);
    openWindow();
    const QString b = bSlow ? slowFolder(u"B"_s) : QDir::toNativeSeparators(m_source->filePath(u"B"_s));
    QStringList shown;
    connect(browser(), &FolderBrowser::folderShown, this,
            [&shown](const QString &folder) { shown.append(folder); });
    QStringList filesShown;
    connect(browser(), &FolderBrowser::filesShown, this,
            [&filesShown](const QString &, const QStringList &files) { filesShown.append(files); });
    QSignalSpy changes(browser(), &FolderBrowser::folderChanged);

    startOpening(u"A"_s);
    QVERIFY(browser()->isReading());
    browser()->openFolder(b);
    QVERIFY(allReadsEnded());

    QCOMPARE(shown, QStringList{b});
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_driver->browserFolder(), b);
    QCOMPARE(m_driver->control<QLabel>(Controls::FolderLabel)->text().right(1), u"B"_s);
    QCOMPARE(m_driver->fileNames(), DrawingsOfB);
    QCOMPARE(sorted(m_driver->entries()), joined(b, DrawingsOfB));
    for (const QString &name : DrawingsOfA)
        QVERIFY2(!filesShown.contains(name), qPrintable(name));
    // "Vše ->" takes what the file list shows, of the folder the label names.
    QCOMPARE(m_driver->clearAll(), QStringList());
    QCOMPARE(m_driver->addAll(), QStringList());
    QCOMPARE(m_driver->entries(), joined(b, DrawingsOfB));
}

void tst_SlowFolders::busyShownAfterDelayUntilReadEnds()
{
    openWindow();
    auto *label = m_driver->control<QLabel>(Controls::FolderLabel);
    auto *tree = m_driver->control<QWidget>(Controls::FolderList);
    auto *files = m_driver->control<QWidget>(Controls::FileList);
    const QString before = label->text();
    QElapsedTimer sinceRequest;
    struct Seen
    {
        bool busy;
        qint64 atMs;
        QString label;
        bool waitCursors;
    };
    QList<Seen> seen;
    connect(browser(), &FolderBrowser::busyChanged, this, [&](bool busy) {
        // Handlers run in the order connected: the window's own have
        // already shown the state.
        QMetaObject::invokeMethod(this, [&, busy] {
            seen.append({busy, sinceRequest.elapsed(), label->text(),
                         tree->cursor().shape() == Qt::WaitCursor
                             && files->cursor().shape() == Qt::WaitCursor});
        }, Qt::QueuedConnection);
    });

    sinceRequest.start();
    startOpening(u"A"_s);
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() == 2, ReadGuardMs);
    QVERIFY(!browser()->isReading());

    QCOMPARE(seen.at(0).busy, true);
    QVERIFY2(seen.at(0).atMs >= FolderBrowser::BusyDelayMs, qPrintable(QString::number(seen.at(0).atMs)));
    QCOMPARE(seen.at(0).label, u"Načítám…"_s);
    QVERIFY(seen.at(0).waitCursors);
    // Gone when the read ends: the label names the new folder, the cursors
    // are the views' own again.
    QCOMPARE(seen.at(1).busy, false);
    QVERIFY(seen.at(1).label != u"Načítám…"_s);
    QVERIFY(!seen.at(1).waitCursors);
    QVERIFY(label->text() != before);
    QVERIFY(label->text().endsWith(u"A"_s));
    QCOMPARE(tree->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(files->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(tst_SlowFolders)
void tst_SlowFolders::closingDoesNotWaitForARead()
{
    // A server that has gone answers late or never: the program must still
    // end when the user closes it, not when the server gives up.
    openWindow();
    startOpening(u"A"_s);
    QVERIFY(browser()->isReading());
    QElapsedTimer closing;
    closing.start();
    m_driver.reset();
    const qint64 closedAfterMs = closing.elapsed();
    qInfo("window closed after %lld ms while a folder read of %d ms was under way", closedAfterMs,
          ServerDelayMs);
    QVERIFY2(closedAfterMs < ServerDelayMs / 2, qPrintable(QString::number(closedAfterMs)));
}

#include "tst_slowfolders.moc"
