#include "window/shortenedfolder.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ShortenedFolder final : public QObject
{
    Q_OBJECT

private slots:
    void shortenedFolderText_data();
    void shortenedFolderText();
};

void tst_ShortenedFolder::shortenedFolderText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    const QString s = QDir::separator();
    QTest::newRow("fits") << 17 << s + u"aaaa"_s + s + u"bbbb"_s + s + u"cccc"_s + s + u"d"_s;
    QTest::newRow("first folder cut") << 16 << s + u"..."_s + s + u"bbbb"_s + s + u"cccc"_s + s + u"d"_s;
    QTest::newRow("two folders cut") << 15 << s + u"..."_s + s + u"cccc"_s + s + u"d"_s;
    QTest::newRow("all folders cut") << 10 << s + u"..."_s + s + u"d"_s;
    QTest::newRow("volume dropped") << 5 << u"..."_s + s + u"d"_s;
    QTest::newRow("nothing fits") << 1 << u"..."_s + s + u"d"_s;
}

void tst_ShortenedFolder::shortenedFolderText()
{
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString s = QDir::separator();
    const QString folder = s + u"aaaa"_s + s + u"bbbb"_s + s + u"cccc"_s + s + u"d"_s;
    const auto characters = [](const QString &text) { return int(text.size()); };
    QCOMPARE(shortenedFolder(folder, width, characters), expected);
}

QTEST_APPLESS_MAIN(tst_ShortenedFolder)
#include "tst_shortenedfolder.moc"
