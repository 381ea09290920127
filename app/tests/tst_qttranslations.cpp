#include "window/qttranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The Windows program carries Qt's Czech translation inside: a Czech user
// gets Qt's own texts in Czech with nothing installed beside the program.
class tst_QtTranslations final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standardButtons_data();
    void standardButtons();
    void contextMenuOfTextFields();
};

void tst_QtTranslations::initTestCase()
{
    QVERIFY2(QLibraryInfo::path(QLibraryInfo::TranslationsPath).startsWith(u":/"_s),
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    installQtTranslations(*qApp);
}

void tst_QtTranslations::standardButtons_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("Save") << QDialogButtonBox::Save << u"Uložit"_s;
    QTest::newRow("Cancel") << QDialogButtonBox::Cancel << u"Zrušit"_s;
    QTest::newRow("Yes") << QDialogButtonBox::Yes << u"Ano"_s;
}

// The buttons of the error box and of Qt's own dialogs.
void tst_QtTranslations::standardButtons()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);

    QDialogButtonBox box(button);
    QCOMPARE(box.button(button)->text().remove(u'&'), text);
}

void tst_QtTranslations::contextMenuOfTextFields()
{
    // The mask box is a text field; its context menu comes from Qt.
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text().remove(u'&').section(u'\t', 0, 0));
    QVERIFY2(texts.contains(u"Vložit"_s), qPrintable(texts.join(u", "_s)));
}

QTEST_MAIN(tst_QtTranslations)
#include "tst_qttranslations.moc"
