#include "drawings/filenamedecoder.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sequences at the edges of each length of UTF-8: the first and last code
// point of each, the last before the surrogates and the first after them,
// the byte-order mark, Czech letters.
const QList<QByteArray> ValidSequences = {
    "\xC2\x80", "\xC3\xBD", "\xC5\x99", "\xDF\xBF", "\xE0\xA0\x80", "\xE2\x80\x93", "\xED\x9F\xBF",
    "\xEE\x80\x80", "\xEF\xBB\xBF", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};

// Bytes that are no UTF-8, each just beyond one of the bounds the decoder
// checks: continuations without a lead, overlong forms, surrogates, code
// points beyond U+10FFFF, leads that never start a sequence, sequences cut
// short (followed by whatever comes next).
const QList<QByteArray> BadSequences = {
    "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xC2", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
    "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8", "\xFE", "\xFF", "\xE2\x80",
    "\xF0\x9F\x98"};

// size bytes of ASCII, none of them the NUL that ends a name.
QByteArray asciiName(qsizetype size, QRandomGenerator &random)
{
    QByteArray name(size, Qt::Uninitialized);
    for (char &byte : name)
        byte = char(random.bounded(0x01, 0x80));
    return name;
}

QString unitsOf(QStringView text)
{
    QStringList units;
    for (const QChar c : text)
        units.append(u"%1"_s.arg(c.unicode(), 4, 16, QChar(u'0')));
    return units.join(u' ');
}

// What tells fast's decoding of name from plain's, or nothing where they
// agree. The text is made only for a mismatch: tens of thousands of names
// go through here.
QString mismatch(FileNameDecoder &fast, FileNameDecoder &plain, const QByteArray &name)
{
    const QStringView fastName = fast.decode(name.constData());
    const QStringView plainName = plain.decodePlain(name.constData());
    if (fastName == plainName)
        return {};
    return u"%1: %2, plain %3"_s.arg(QString::fromLatin1(name.toHex(' ')), unitsOf(fastName), unitsOf(plainName));
}

} // namespace

class tst_FileNameDecoder final : public QObject
{
    Q_OBJECT

private slots:
    void fastMatchesPlain_data();
    void fastMatchesPlain();
    void fastMatchesPlainOnRandomNames();
};

void tst_FileNameDecoder::fastMatchesPlain_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii, shorter than a block") << QByteArray("plan.dwg");
    QTest::newRow("ascii, one block") << QByteArray("sixteen-byte.dwg");
    QTest::newRow("ascii, longer than a block") << QByteArray("plain ascii name longer than two blocks.dwg");
    QTest::newRow("two bytes") << QByteArray("\xC2\x80 \xC3\xBD \xDF\xBF.dwg");
    QTest::newRow("three bytes") << QByteArray("\xE0\xA0\x80 \xE2\x80\x93 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF.dwg");
    QTest::newRow("four bytes") << QByteArray("\xF0\x90\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF.dwg");
    QTest::newRow("czech") << QByteArray("v\xC3\xBDkres \xC4\x8D. 1 \xE2\x80\x93 p\xC5\xAF"
                                         "dorys p\xC5\x99\xC3\xADzem\xC3\xAD.dwg");
    QTest::newRow("czech in a block's second half") << QByteArray("a-block-\xC5\x99" "ez-of-ascii.dwg");
    QTest::newRow("czech in a block's last byte") << QByteArray("fifteen--bytes-\xC5\x99" "ez.dwg");
    QTest::newRow("czech after a block") << QByteArray("a-sixteen-bytes-\xC5\x99" "ez.dwg");
    QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBF" "bom.dwg");
    QTest::newRow("lone continuation") << QByteArray("abc\x80.dwg");
    QTest::newRow("lead before ascii") << QByteArray("abc\xC5" "d.dwg");
    QTest::newRow("overlong two") << QByteArray("\xC0\xAF \xC1\xBF.dwg");
    QTest::newRow("overlong three") << QByteArray("\xE0\x9F\xBF.dwg");
    QTest::newRow("overlong four") << QByteArray("\xF0\x8F\xBF\xBF.dwg");
    QTest::newRow("encoded high surrogate") << QByteArray("\xED\xA0\x80.dwg");
    QTest::newRow("encoded low surrogate") << QByteArray("\xED\xBF\xBF.dwg");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80.dwg");
    QTest::newRow("F5 and above") << QByteArray("\xF5\x80\x80\x80 \xF8 \xFF.dwg");
    QTest::newRow("two bytes cut short at the end") << QByteArray("name.dwg\xC5");
    QTest::newRow("three bytes cut short at the end") << QByteArray("name.dwg\xE2\x80");
    QTest::newRow("four bytes cut short at the end") << QByteArray("name.dwg\xF0\x9F\x98");
    QTest::newRow("invalid after a block") << QByteArray("a-sixteen-bytes-\xFF.dwg");
}

void tst_FileNameDecoder::fastMatchesPlain()
{
    QFETCH(QByteArray, name);
    FileNameDecoder fast;
    FileNameDecoder plain;
    const QString failure = mismatch(fast, plain, name);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_FileNameDecoder::fastMatchesPlainOnRandomNames()
{
    QRandomGenerator random(20260116);
    // One pair of decoders for all names, as for a folder's entries: a
    // buffer or decoder that carries anything from one name to the next
    // shows.
    FileNameDecoder fast;
    FileNameDecoder plain;
    // Sixteen bytes to a block: names up to two blocks and a half.
    constexpr int LongestName = 40;

    // Each sequence alone at each place of an ASCII name: one that a block
    // takes for ASCII, or that a bound lets through, comes out wrong.
    for (int size = 0; size <= LongestName; ++size) {
        for (int at = 0; at < size; ++at) {
            for (const QList<QByteArray> *sequences : {&ValidSequences, &BadSequences}) {
                for (const QByteArray &sequence : *sequences) {
                    if (at + sequence.size() > size)
                        continue;
                    QByteArray name = asciiName(size, random);
                    name.replace(at, sequence.size(), sequence);
                    const QString failure = mismatch(fast, plain, name);
                    if (!failure.isEmpty())
                        QFAIL(qPrintable(failure));
                }
            }
        }
    }
    // Random names of ASCII with valid sequences and bad ones between, cut
    // at any byte, so that sequences also end cut short.
    for (int round = 0; round < 20000; ++round) {
        const int size = int(random.bounded(LongestName + 1));
        QByteArray name;
        while (name.size() < size) {
            const int dice = int(random.bounded(40));
            if (dice == 0)
                name += BadSequences.at(random.bounded(int(BadSequences.size())));
            else if (dice <= 5)
                name += ValidSequences.at(random.bounded(int(ValidSequences.size())));
            else
                name += char(random.bounded(0x01, 0x80));
        }
        name.truncate(size);
        const QString failure = mismatch(fast, plain, name);
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
    }
}

QTEST_GUILESS_MAIN(tst_FileNameDecoder)
#include "tst_filenamedecoder.moc"
