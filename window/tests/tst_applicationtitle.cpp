#include "window/applicationtitle.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_ApplicationTitle final : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitleFromExecutable_data();
    void applicationTitleFromExecutable();
};

void tst_ApplicationTitle::applicationTitleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << u"/usr/bin/tarvolin"_s << u"Tarvolin"_s;
    QTest::newRow("upper case with suffix") << u"C:/Program Files/TARVOLIN.EXE"_s << u"Tarvolin"_s;
    QTest::newRow("up to the first dot") << u"/opt/my.tool.bin"_s << u"My"_s;
    QTest::newRow("inner capitals") << u"/x/TarVolin"_s << u"Tarvolin"_s;
}

void tst_ApplicationTitle::applicationTitleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(path), title);
}

QTEST_APPLESS_MAIN(tst_ApplicationTitle)
#include "tst_applicationtitle.moc"
