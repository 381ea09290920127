#include "script/utf8writer.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Characters at the edges of each length of UTF-8 and of the ASCII test,
// and ones whose low byte alone would pass for ASCII.
const QStringList EdgeCharacters = {
    QString(QChar(0x0000)), u"\u007F"_s, u"\u0080"_s, u"\u00FD"_s, u"\u00FF"_s, u"\u0100"_s,
    u"\u0141"_s, u"\u07FF"_s, u"\u0800"_s, u"\u2041"_s, u"\uD7FF"_s, u"\uE000"_s, u"\uFF41"_s,
    u"\uFFFD"_s, u"\uFFFF"_s, u"\U00010000"_s, u"\U0001F600"_s, u"\U0010FFFF"_s};

// size units of ASCII.
QString asciiText(qsizetype size, QRandomGenerator &random)
{
    QString text(size, Qt::Uninitialized);
    for (QChar &c : text)
        c = QChar(char16_t(random.bounded(0x80)));
    return text;
}

QByteArray bytesOf(char *(*write)(QStringView, char *), QStringView text)
{
    QByteArray bytes(3 * text.size(), Qt::Uninitialized);
    bytes.truncate(write(text, bytes.data()) - bytes.constData());
    return bytes;
}

} // namespace

class tst_Utf8Writer final : public QObject
{
    Q_OBJECT

private slots:
    void sse2MatchesPlain_data();
    void sse2MatchesPlain();
};

void tst_Utf8Writer::sse2MatchesPlain_data()
{
    QTest::addColumn<int>("size");
    // Sixteen units to a block: texts shorter than one, texts that end just
    // before, at and after a block's end, and long ones.
    for (const int size : {0, 1, 2, 15, 16, 17, 31, 32, 33, 48, 100, 517})
        QTest::addRow("%d units", size) << size;
}

void tst_Utf8Writer::sse2MatchesPlain()
{
#ifndef __SSE2__
    QSKIP("This processor has no SSE2: writeUtf8 is the plain path.");
#else
    QFETCH(int, size);
    QRandomGenerator random(static_cast<quint32>(size));

    // Each edge character alone at each place of an ASCII text: one that a
    // block takes for ASCII comes out as the wrong bytes.
    for (qsizetype at = 0; at < size; ++at) {
        for (const QString &character : EdgeCharacters) {
            if (at + character.size() > size)
                continue;
            QString text = asciiText(size, random);
            text.replace(at, character.size(), character);
            QVERIFY2(bytesOf(writeUtf8Sse2, text) == bytesOf(writeUtf8Plain, text),
                     qPrintable(u"U+%1 at %2"_s.arg(uint(character.toUcs4().first()), 4, 16, QChar(u'0')).arg(at)));
        }
    }
    // Random texts of ASCII with edge characters and any others between.
    for (int round = 0; round < 400; ++round) {
        QString text;
        while (text.size() < size) {
            const int dice = int(random.bounded(20));
            if (dice == 0) {
                text += EdgeCharacters.at(random.bounded(int(EdgeCharacters.size())));
            } else if (dice == 1) {
                const char32_t any = random.bounded(0x110000);
                if (!QChar::isSurrogate(any))
                    text += QString::fromUcs4(&any, 1);
            } else {
                text += QChar(char16_t(random.bounded(0x80)));
            }
        }
        // A pair cut in two at the end would be a lone surrogate.
        if (text.size() > size)
            text.truncate(size - 1);
        QCOMPARE(bytesOf(writeUtf8Sse2, text), bytesOf(writeUtf8Plain, text));
    }
#endif
}

QTEST_GUILESS_MAIN(tst_Utf8Writer)
#include "tst_utf8writer.moc"
