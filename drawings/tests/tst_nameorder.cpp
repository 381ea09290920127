#include "drawings/localecollation.h"
#include "drawings/nameorder.h"
#include "drawings/parallelsort.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Names {
    // Names that mostly differ within their first characters: settled by
    // the start of their keys.
    Varied,
    // Names of a few starts that end within the first or the second half
    // of a key's start, or go beyond it, in different letter case: names
    // whose key starts tie, in part or whole.
    StartingAlike,
    // Whole paths in one folder.
    InOneFolder,
};

// count random names of the kind, with letter case, Czech letters and
// digraphs, accents, contractions, combining and ignorable characters,
// characters beyond the BMP and above the surrogates and a lone surrogate;
// some names differ from another only in letter case, some are listed twice.
QStringList randomNames(Names kind, qsizetype count, QRandomGenerator &random)
{
    static const QStringList pieces = {
        u"a"_s, u"A"_s, u"b"_s, u"B"_s, u"c"_s, u"C"_s, u"h"_s, u"H"_s, u"ch"_s, u"Ch"_s, u"CH"_s,
        u"i"_s, u"z"_s, u"Z"_s, u"č"_s, u"Č"_s, u"ř"_s, u"á"_s, u"\u0301"_s, u"\u00AD"_s, u"ß"_s,
        u"\u1E9E"_s, u"ſ"_s, u"\uFF21"_s, u"\uE000"_s, u"\U00010400"_s, u"\U00010428"_s,
        QString(QChar(0xD800)), u"0"_s, u"9"_s, u" "_s, u"-"_s, u"."_s, u"_"_s, u"@"_s, u"["_s};
    static const QStringList alike = {u"Výkres"_s, u"výkres č"_s, u"VÝKRES Č. 1"_s, u"Výkres stavby č"_s,
                                      u"Výkres stavby, část A – podlaží "_s};
    QStringList names;
    names.reserve(count);
    while (names.size() < count) {
        QString name = kind == Names::InOneFolder ? u"/srv/výkresy/Stavba Čáslav/"_s
            : kind == Names::StartingAlike        ? alike.at(random.bounded(int(alike.size())))
                                                  : QString();
        const int length = int(random.bounded(kind == Names::Varied ? 24 : 8));
        for (int i = 0; i < length; ++i)
            name += pieces.at(random.bounded(int(pieces.size())));
        names.append(name);
        const int dice = int(random.bounded(10));
        if (dice == 0 && names.size() < count)
            names.append(name.toUpper());
        else if (dice == 1 && names.size() < count)
            names.append(name);
    }
    return names;
}

} // namespace

class tst_NameOrder final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void sortMatchesSortPlain_data();
    void sortMatchesSortPlain();
};

void tst_NameOrder::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void tst_NameOrder::sortMatchesSortPlain_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<Names>("kind");
    QTest::addColumn<qsizetype>("count");
    const QList<std::pair<const char *, QLocale>> locales = {
        {"C", QLocale::c()}, {"cs_CZ", QLocale(QLocale::Czech, QLocale::Czechia)}};
    const QList<std::pair<const char *, Names>> kinds = {{"varied names", Names::Varied},
                                                         {"names starting alike", Names::StartingAlike},
                                                         {"paths in one folder", Names::InOneFolder}};
    // Short lists; around where ICU's keys are made on two threads; around
    // where the sort itself takes two threads.
    const QList<qsizetype> counts = {0,
                                     1,
                                     2,
                                     3,
                                     100,
                                     2 * LocaleCollation::TextsPerThread - 1,
                                     2 * LocaleCollation::TextsPerThread,
                                     ParallelSortFrom - 1,
                                     ParallelSortFrom,
                                     ParallelSortFrom + 1};
    for (const auto &[localeName, locale] : locales) {
        for (const auto &[kindName, kind] : kinds) {
            for (const qsizetype count : counts)
                QTest::addRow("%s, %s, %lld", localeName, kindName, qlonglong(count)) << locale << kind << count;
        }
    }
}

void tst_NameOrder::sortMatchesSortPlain()
{
    QFETCH(QLocale, locale);
    QFETCH(Names, kind);
    QFETCH(qsizetype, count);
    QLocale::setDefault(locale);
    QRandomGenerator random(quint32(count) * 3 + quint32(kind));
    const QStringList names = randomNames(kind, count, random);

    const NameOrder order;
    QStringList fast = names;
    order.sort(fast);
    QStringList plain = names;
    order.sortPlain(plain);
    QCOMPARE(fast, plain);
}

QTEST_GUILESS_MAIN(tst_NameOrder)
#include "tst_nameorder.moc"
