#include "testsupport/controls.h"
#include "testsupport/partcheck.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QStringList NoBoxes;

// What the number dialog showed, read while it was up.
struct NumberDialog
{
    QString name;
    QString title;
    QString label;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    bool busy = false;
};

} // namespace

class tst_SplitSave final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void partsSavedBalanced();
    void cancelled_data();
    void cancelled();
    void emptyListRefused();
    void earlierPartsReported_data();
    void earlierPartsReported();
    void failureShowsOneBox_data();
    void failureShowsOneBox();

private:
    // Opens the window on the volume and the folder v/, which holds
    // drawings of different sizes: the list holds them.
    void openWithDrawings();
    // Answers the number dialog by typing parts and Enter; 0 cancels it.
    void answerParts(int parts);
    QStringList outFiles() const { return entriesOf(m_tmp->filePath(u"out"_s)); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    std::unique_ptr<WindowDriver> m_driver;
    QString m_saveAnswer;
    QList<QStringList> m_saveOffers;
    QList<NumberDialog> m_numberDialogs;
};

void tst_SplitSave::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    QVERIFY(QDir().mkpath(m_vol));
    QVERIFY(QDir().mkpath(m_tmp->filePath(u"out"_s)));
    m_saveAnswer = m_tmp->filePath(u"out/CISTI.scr"_s);
    m_saveOffers.clear();
    m_numberDialogs.clear();
}

void tst_SplitSave::cleanup()
{
    m_driver.reset();
    m_tmp.reset();
}

void tst_SplitSave::openWithDrawings()
{
    int size = 300;
    for (const QString &name : { u"a.dwg"_s, u"velký.dwg"_s, u"c.dwg"_s, u"D.DWG"_s, u".skrytý.dwg"_s, u"f.dwg"_s }) {
        size = size * 4 % 70'000;
        QVERIFY(writeFile(QDir(m_vol).filePath(u"v/"_s + name), "AC1032" + QByteArray(size, '\0')));
    }
    m_driver = std::make_unique<WindowDriver>(m_vol, QStringList{ m_vol });
    m_driver->setAnswer([this](const QString &folder, const QString &name) {
        m_saveOffers.append({ folder, name });
        return m_saveAnswer;
    });
    QCOMPARE(m_driver->openFolder(u"v"_s), NoBoxes);
    QVERIFY(m_driver->entryCount() >= 6);
}

void tst_SplitSave::answerParts(int parts)
{
    m_driver->setDialogHandler([this, parts](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        auto *spinBox = input->findChild<QSpinBox *>();
        QVERIFY(spinBox);
        m_numberDialogs.append({ input->objectName(), input->windowTitle(), input->labelText(),
                                 spinBox->minimum(), spinBox->maximum(), spinBox->value(),
                                 QGuiApplication::overrideCursor() != nullptr });
        if (parts == 0) {
            QTest::keyClick(spinBox, Qt::Key_Escape);
            return;
        }
        spinBox->selectAll();
        QTest::keyClicks(spinBox, QString::number(parts));
        QTest::keyClick(spinBox, Qt::Key_Return);
    });
}

void tst_SplitSave::partsSavedBalanced()
{
    openWithDrawings();
    const QStringList list = m_driver->entries();
    answerParts(3);

    QCOMPARE(m_driver->saveSplit(), NoBoxes);
    QCOMPARE(m_numberDialogs.size(), 1);
    const NumberDialog &asked = m_numberDialogs.first();
    QCOMPARE(asked.name, Controls::PartsDialog);
    QCOMPARE(asked.title, u"Uložit rozdělený"_s);
    QCOMPARE(asked.label, u"Počet skriptů (po jednom pro každé pracoviště s CAD aplikací):"_s);
    // No more parts than drawings can be asked for.
    QCOMPARE(asked.minimum, 1);
    QCOMPARE(asked.maximum, 6);
    QCOMPARE(asked.value, 2);
    QVERIFY2(!asked.busy, "the wait cursor stays off while the user answers");
    // The name offered as "Ulož" offers it: CISTI.scr in the folder opened.
    QCOMPARE(m_saveOffers, (QList<QStringList>{ { QDir(m_vol).filePath(u"v"_s) + QDir::separator(), u"CISTI.scr"_s } }));
    QCOMPARE(outFiles(), (QStringList{ u"CISTI-1.scr"_s, u"CISTI-2.scr"_s, u"CISTI-3.scr"_s }));
    const QString out = m_tmp->filePath(u"out/"_s);
    const QString problem = partsProblem({ out + u"CISTI-1.scr"_s, out + u"CISTI-2.scr"_s, out + u"CISTI-3.scr"_s },
                                         list, true);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The list stays as it was, and success is quiet.
    QCOMPARE(m_driver->entries(), list);
    QVERIFY(m_driver->control<QStatusBar>(Controls::StatusBar)->currentMessage().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());

    // As many parts as drawings: one each.
    answerParts(6);
    QCOMPARE(m_driver->saveSplit(), NoBoxes);
    QStringList six;
    for (int part = 1; part <= 6; ++part)
        six.append(out + u"CISTI-%1.scr"_s.arg(part));
    QCOMPARE(outFiles().size(), 6);
    const QString oneEach = partsProblem(six, list, true);
    QVERIFY2(oneEach.isEmpty(), qPrintable(oneEach));
}

void tst_SplitSave::cancelled_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<int>("offers");

    QTest::newRow("number dialog") << 0 << true << 0;
    QTest::newRow("file dialog") << 2 << false << 1;
}

void tst_SplitSave::cancelled()
{
    QFETCH(int, parts);
    QFETCH(bool, fileChosen);
    QFETCH(int, offers);

    openWithDrawings();
    answerParts(parts);
    if (!fileChosen)
        m_saveAnswer.clear();
    QCOMPARE(m_driver->saveSplit(), NoBoxes);
    QCOMPARE(m_numberDialogs.size(), 1);
    QCOMPARE(m_saveOffers.size(), offers);
    QVERIFY(outFiles().isEmpty());
}

void tst_SplitSave::emptyListRefused()
{
    openWithDrawings();
    answerParts(2);
    QCOMPARE(m_driver->clearAll(), NoBoxes);
    QCOMPARE(m_driver->saveSplit(),
             QStringList{ WindowDriver::box(u"Seznam je prázdný, není co rozdělit."_s) });
    QVERIFY(m_numberDialogs.isEmpty());
    QVERIFY(m_saveOffers.isEmpty());
    QVERIFY(outFiles().isEmpty());
}

void tst_SplitSave::earlierPartsReported_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain folder") << u"out"_s;
#ifndef Q_OS_WIN
    // The name's line break shows as \n: it can't pass for a line of the
    // box's own.
    QTest::newRow("line break in the folder's name") << u"noc\nlinka"_s;
#endif
}

void tst_SplitSave::earlierPartsReported()
{
    QFETCH(QString, folder);
    openWithDrawings();
    QVERIFY(QDir().mkpath(m_tmp->filePath(folder)));
    m_saveAnswer = m_tmp->filePath(folder + u"/CISTI.scr"_s);
    const QString out = QDir::toNativeSeparators(m_tmp->filePath(folder)) + QDir::separator();
    QString shown = out;
    shown.replace(u'\n', u"\\n"_s);
    const QByteArray earlier = scriptOf({ QDir(m_vol).filePath(u"v/a.dwg"_s) });
    for (const QString &name : { u"CISTI-1.scr"_s, u"CISTI-2.scr"_s, u"CISTI-3.scr"_s, u"CISTI-4.scr"_s })
        QVERIFY(writeFile(out + name, earlier));
    QVERIFY(writeFile(out + u"CISTI-5.scr"_s, "poznámky k noci\n"));
    answerParts(2);

    QCOMPARE(m_driver->saveSplit(),
             QStringList{ WindowDriver::box(
                 u"Odstraněn soubor %1CISTI-3.scr, zbylý z dřívějšího uložení s více částmi.\n"
                 "Odstraněn soubor %1CISTI-4.scr, zbylý z dřívějšího uložení s více částmi.\n"
                 "Soubor %1CISTI-5.scr se jmenuje jako část, ale není to skript uložený tímto programem; "
                 "zůstal beze změny."_s.arg(shown)) });
    QCOMPARE(entriesOf(m_tmp->filePath(folder)), (QStringList{ u"CISTI-1.scr"_s, u"CISTI-2.scr"_s, u"CISTI-5.scr"_s }));
    QCOMPARE(fileContent(out + u"CISTI-5.scr"_s), QByteArray("poznámky k noci\n"));
    const QString problem = partsProblem({ out + u"CISTI-1.scr"_s, out + u"CISTI-2.scr"_s }, m_driver->entries(), true);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The numbers stop at the first gap: part 5 is not looked at again.
    QCOMPARE(m_driver->saveSplit(), NoBoxes);
}

void tst_SplitSave::failureShowsOneBox_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<bool>("readOnlyPart");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("informative");

    QTest::newRow("part 2 read-only")
        << QString() << true << u"File access denied."_s
        << u"Soubor: <out>CISTI-2.scr\nČást 1 zůstává uložena, části 2 až 3 uloženy nebyly."_s;
    QTest::newRow("quote in a drawing's name")
        << u"say \"hi\".dwg"_s << false
        << u"Cesta výkresu „<vol>/v/say \"hi\".dwg“ obsahuje řídicí znak nebo uvozovky a do skriptu ji nelze "
           "zapsat."_s
        << u"Soubor: <out>CISTI.scr\nŽádná část uložena nebyla."_s;
}

void tst_SplitSave::failureShowsOneBox()
{
    QFETCH(QString, drawing);
    QFETCH(bool, readOnlyPart);
    QFETCH(QString, expected);
    QFETCH(QString, informative);

    if (!drawing.isEmpty())
        QVERIFY(writeFile(QDir(m_vol).filePath(u"v/"_s + drawing), "AC1032"));
    openWithDrawings();
    const QString out = QDir::toNativeSeparators(m_tmp->filePath(u"out"_s)) + QDir::separator();
    if (readOnlyPart) {
        QVERIFY(writeFile(out + u"CISTI-2.scr"_s, "held by someone"));
        QVERIFY(QFile::setPermissions(out + u"CISTI-2.scr"_s, QFileDevice::ReadOwner));
    }
    answerParts(3);

    QCOMPARE(m_driver->saveSplit(),
             QStringList{ WindowDriver::box(expected.replace(u"<vol>"_s, m_vol),
                                            informative.replace(u"<out>"_s, out)) });
    QCOMPARE(outFiles(), readOnlyPart ? (QStringList{ u"CISTI-1.scr"_s, u"CISTI-2.scr"_s }) : QStringList());
    if (readOnlyPart)
        QCOMPARE(fileContent(out + u"CISTI-2.scr"_s), QByteArray("held by someone"));
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(tst_SplitSave)
#include "tst_splitsave.moc"
