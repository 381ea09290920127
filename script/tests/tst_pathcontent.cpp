#include "script/pathcontent.h"

#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Named by QCOMPARE when the two paths disagree.
char *toString(const PathContent &content)
{
    return QTest::toString(u"{breaksTheCommand %1, ascii %2, surrogates %3, replacement %4}"_s
                               .arg(content.breaksTheCommand)
                               .arg(content.ascii)
                               .arg(content.surrogates)
                               .arg(content.replacement));
}

namespace {

// The units at the edges of what each flag looks for, and units whose low
// byte alone would pass for one of them.
const QList<char16_t> EdgeUnits = {
    0x0000, 0x0009, 0x001F, 0x0020, u'"', 0x0021, 0x007E, 0x007F, 0x0080, 0x009F, 0x00FF, 0x0100,
    0x0122, 0x017F, 0x07FF, 0x0800, 0x2022, 0x7F7F, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000,
    0xFF22, 0xFFE0, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF};

// size units of ordinary ASCII, none of which sets a flag.
QString ordinaryText(qsizetype size, QRandomGenerator &random)
{
    QString text(size, Qt::Uninitialized);
    for (QChar &c : text) {
        do
            c = QChar(char16_t(random.bounded(0x20, 0x7F)));
        while (c == u'"');
    }
    return text;
}

} // namespace

class tst_PathContent final : public QObject
{
    Q_OBJECT

private slots:
    void sse2MatchesPlain_data();
    void sse2MatchesPlain();
};

void tst_PathContent::sse2MatchesPlain_data()
{
    QTest::addColumn<int>("size");
    // Eight units to a vector: a path shorter than one, paths that end just
    // before, at and after a vector's end, and long ones.
    for (const int size : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 64, 301})
        QTest::addRow("%d units", size) << size;
}

void tst_PathContent::sse2MatchesPlain()
{
#ifndef __SSE2__
    QSKIP("This processor has no SSE2: pathContent is the plain path.");
#else
    QFETCH(int, size);
    QRandomGenerator random(static_cast<quint32>(size));

    // Each edge unit alone at each place of an ordinary path, where one
    // missing or wrong comparison shows.
    for (qsizetype at = 0; at < size; ++at) {
        for (const char16_t unit : EdgeUnits) {
            QString path = ordinaryText(size, random);
            path[at] = QChar(unit);
            const PathContent plain = pathContentPlain(path);
            const PathContent fast = pathContentSse2(path);
            // The message only when they differ: toString's texts are the
            // caller's to free, and a million of them would not be.
            if (!(fast == plain)) {
                const std::unique_ptr<char[]> fastText(toString(fast));
                const std::unique_ptr<char[]> plainText(toString(plain));
                QFAIL(qPrintable(u"U+%1 at %2: %3, plain %4"_s.arg(int(unit), 4, 16, QChar(u'0'))
                                     .arg(at)
                                     .arg(QString::fromLatin1(fastText.get()), QString::fromLatin1(plainText.get()))));
            }
        }
    }
    // Random mixtures of ordinary and edge units, and of any units at all.
    for (int round = 0; round < 400; ++round) {
        QString path = ordinaryText(size, random);
        for (QChar &c : path) {
            const int dice = int(random.bounded(20));
            if (dice == 0)
                c = QChar(EdgeUnits.at(random.bounded(int(EdgeUnits.size()))));
            else if (dice == 1)
                c = QChar(char16_t(random.bounded(0x10000)));
        }
        QCOMPARE(pathContentSse2(path), pathContentPlain(path));
    }
#endif
}

QTEST_GUILESS_MAIN(tst_PathContent)
#include "tst_pathcontent.moc"
