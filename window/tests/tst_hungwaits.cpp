#include "testsupport/controls.h"
#include "testsupport/privatemounts.h"
#include "testsupport/slowmount.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What an action that raised no box returns.
const QStringList NoBoxes;

} // namespace

// QVERIFY for a helper that returns a QString: returns one, the test failed.
#define QVERIFY_RETURN(statement)                                                   \
    do {                                                                            \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__)) \
            return QString();                                                       \
    } while (false)

// The window's waits on what doesn't answer: a file server that has gone
// quiet and a FIFO that nobody writes to. Each shows its progress window,
// gives up at once when cancelled whatever holds the work, and leaves the
// window free; and the program ends whenever the user asks.
class tst_HungWaits final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelGivesUpAtOnce_data();
    void cancelGivesUpAtOnce();
    void programEndsWhileWorkHangs_data();
    void programEndsWhileWorkHangs();
    void laterSaveOfTheFileWins();

private:
    // The window in sub, a folder with two drawings and a script on a
    // server that stops answering once the window has opened it; why not,
    // for QSKIP, where FUSE can't be had.
    QString openOnSilentServer();

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<SlowMount> m_server;
    std::unique_ptr<WindowDriver> m_driver;
    QString m_sub;
    QString m_fifo;
    // The folders the file dialogs were offered.
    QStringList m_offered;
};

void tst_HungWaits::initTestCase()
{
    // The window keeps settings of its own: the tests' go elsewhere.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_HungWaits::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_fifo = m_tmp->filePath(u"roura.txt"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    m_offered.clear();
}

void tst_HungWaits::cleanup()
{
    // The window first, while the server is silent: it must not wait for
    // its work either.
    m_driver.reset();
    // Then what was given up ends: a reader of the FIFO gets its end, the
    // server answers (and goes with the mount).
    const int writer = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    m_server.reset();
    m_tmp.reset();
}

QString tst_HungWaits::openOnSilentServer()
{
    const QString source = m_tmp->filePath(u"server"_s);
    QVERIFY_RETURN(writeFile(source + u"/sub/a.dwg"_s, "AC1032"));
    QVERIFY_RETURN(writeFile(source + u"/sub/b.dwg"_s, "AC1032"));
    QVERIFY_RETURN(writeFile(source + u"/sub/CISTI.scr"_s, scriptOf({source + u"/sub/a.dwg"_s})));
    m_server = std::make_unique<SlowMount>();
    if (!m_server->mount(source, 0))
        return m_server->skipReason();
    const QString share = m_server->mountPoint();
    m_sub = share + u"/sub"_s;

    m_driver = std::make_unique<WindowDriver>(share, QStringList{share});
    // A change of folder: the list holds the folder's drawings, and the
    // dialogs are to open there.
    QVERIFY_RETURN(m_driver->openFolder(u"sub"_s).isEmpty());
    QVERIFY_RETURN(m_driver->entryCount() == 2);
    m_server->stopAnswering();
    return QString();
}

void tst_HungWaits::cancelGivesUpAtOnce_data()
{
    QTest::addColumn<QString>("command");
    // The file the dialog is answered with: "fifo" for the FIFO, else a
    // name in the silent folder; empty for a command that asks for none.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("progress");

    QTest::newRow("check") << Controls::CheckCommand << QString() << u"Kontroluji výkresy v seznamu: 2"_s;
    QTest::newRow("run outcome, server") << Controls::RunOutcomeCommand << u"CISTI.scr"_s << u"Čtu soubor:\n<file>"_s;
    QTest::newRow("run outcome, FIFO") << Controls::RunOutcomeCommand << u"fifo"_s << u"Čtu soubor:\n<file>"_s;
    QTest::newRow("load list, FIFO") << Controls::LoadListCommand << u"fifo"_s << u"Čtu soubor:\n<file>"_s;
    QTest::newRow("save list, server") << Controls::SaveListCommand << u"seznam.txt"_s << u"Ukládám soubor:\n<file>"_s;
    QTest::newRow("split save, server") << Controls::SaveSplitCommand << u"CISTI.scr"_s << u"Ukládám soubor:\n<file>"_s;
    QTest::newRow("Ulož, server") << Controls::Save << u"CISTI.scr"_s << u"Ukládám soubor:\n<file>"_s;
}

void tst_HungWaits::cancelGivesUpAtOnce()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, progress);

    if (const QString skip = openOnSilentServer(); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    if (QTest::currentTestFailed())
        return;
    const QString fileName = file == u"fifo"_s ? m_fifo : file.isEmpty() ? QString() : m_sub + u'/' + file;
    m_driver->setOpenAnswer([this, fileName](const QString &folder) {
        m_offered.append(folder);
        return fileName;
    });
    m_driver->setAnswer([this, fileName](const QString &folder, const QString &) {
        m_offered.append(folder);
        return fileName;
    });
    // Two parts, when asked.
    m_driver->setDialogHandler([](QDialog *dialog) {
        if (dialog->objectName() == u"dlgPocetCasti"_s)
            dialog->accept();
    });
    const QStringList before = m_driver->entries();

    QString shown;
    const QStringList boxes = command == Controls::Save
        ? m_driver->clickAndCancel(command, WindowDriver::CancelBy::Button, shown)
        : m_driver->triggerAndCancel(command, WindowDriver::CancelBy::Button, shown);
    QCOMPARE(boxes, NoBoxes);
    QCOMPARE(shown, QString(progress).replace(u"<file>"_s, fileName));
    // Nothing changed, nothing is held: no dialog, no wait cursor, and the
    // window takes the next command at once.
    QCOMPARE(m_driver->entries(), before);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(m_driver->clearAll(), NoBoxes);
    QCOMPARE(m_driver->entryCount(), 0);
    // A dialog opens where the system answers: above the silent server.
    for (const QString &folder : std::as_const(m_offered))
        QCOMPARE(folder, QFileInfo(m_server->mountPoint()).path() + u'/');
}

void tst_HungWaits::programEndsWhileWorkHangs_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+Q in the progress window") << u"Ctrl+Q"_s;
    QTest::newRow("Konec after Zrušit") << u"Konec"_s;
    QTest::newRow("close box before the progress window") << u"close box"_s;
}

void tst_HungWaits::programEndsWhileWorkHangs()
{
    QFETCH(QString, way);

    if (const QString skip = openOnSilentServer(); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    if (QTest::currentTestFailed())
        return;
    bool checkShown = false;
    m_driver->setDialogHandler([&checkShown](QDialog *) { checkShown = true; });
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    TForm1 *window = m_driver->window();
    QTimer::singleShot(0, window, [this, window, way] {
        QString shown;
        if (way == u"Ctrl+Q"_s) {
            m_driver->triggerAndCancel(Controls::CheckCommand, WindowDriver::CancelBy::QuitKey, shown);
        } else if (way == u"Konec"_s) {
            m_driver->triggerAndCancel(Controls::CheckCommand, WindowDriver::CancelBy::Button, shown);
            m_driver->quit();
        } else {
            // Well before the progress window would show.
            QTimer::singleShot(50, window, [window] { window->close(); });
            m_driver->check();
        }
    });
    // Should the program not end, the loop is ended from outside and the
    // row fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(30'000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(quitting.size(), 1);
    // The check that was given up shows nothing, now or later.
    QVERIFY(!checkShown);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_HungWaits::laterSaveOfTheFileWins()
{
    if (const QString skip = openOnSilentServer(); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    if (QTest::currentTestFailed())
        return;
    const QString script = m_sub + u"/CISTI.scr"_s;
    m_driver->setAnswer([&script](const QString &, const QString &) { return script; });
    QString shown;
    // Given up while the server holds it.
    QCOMPARE(m_driver->clickAndCancel(Controls::Save, WindowDriver::CancelBy::Button, shown), NoBoxes);
    QVERIFY(!shown.isEmpty());
    m_driver->selectEntry(0);
    QCOMPARE(m_driver->removeSelected(), NoBoxes);
    const QStringList later = m_driver->entries();
    QCOMPARE(later.size(), 1);

    // The server answers as the list is saved again: the save given up ends
    // first, and the script holds the list as it was saved last.
    m_server->answerAgain();
    QCOMPARE(m_driver->save(), NoBoxes);
    QCOMPARE(fileContent(script), scriptOf(later));
    QCOMPARE(entriesOf(m_sub), (QStringList{u"CISTI.scr"_s, u"a.dwg"_s, u"b.dwg"_s}));
}

int main(int argc, char **argv)
{
    // The silent server is mounted where only this test and what it starts
    // can see it: any other program on the machine that looks at the mounted
    // volumes (another test's window, a sanitizer's stop at exit) would hang
    // on it too. Before the first thread starts, so the whole process shares it.
    PrivateMounts::enter();
    QApplication app(argc, argv);
    tst_HungWaits test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hungwaits.moc"
