#include "drawings/dwgversion.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Every tag a release wrote, oldest first, as a file begins with it.
const QList<QByteArray> ReleaseHeads = {
    QByteArray("MC0.0\0", 6), QByteArray("AC1.2\0", 6), "AC1.40", "AC1.50", "AC2.10", "AC2.21", "AC2.22",
    "AC1001", "AC1002", "AC1003", "AC1004", "AC1006", "AC1009", "AC1012", "AC1014", "AC1015", "AC1018",
    "AC1021", "AC1024", "AC1027", "AC1032"};

} // namespace

class tst_DwgVersion final : public QObject
{
    Q_OBJECT

private slots:
    void versionTag_data();
    void versionTag();
    void damagedHead_data();
    void damagedHead();
    void releasesOldestFirst();
    void releaseByName_data();
    void releaseByName();
};

void tst_DwgVersion::versionTag_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("release");

    QTest::newRow("2000") << QByteArray("AC1015") << u"AC1015"_s << u"2000"_s;
    QTest::newRow("2004") << QByteArray("AC1018") << u"AC1018"_s << u"2004"_s;
    QTest::newRow("2007") << QByteArray("AC1021") << u"AC1021"_s << u"2007"_s;
    QTest::newRow("2010") << QByteArray("AC1024") << u"AC1024"_s << u"2010"_s;
    QTest::newRow("2013") << QByteArray("AC1027") << u"AC1027"_s << u"2013"_s;
    QTest::newRow("2018, more bytes after") << QByteArray("AC1032\0\0\x1f", 9) << u"AC1032"_s << u"2018"_s;
    QTest::newRow("R14") << QByteArray("AC1014") << u"AC1014"_s << u"R14"_s;
    QTest::newRow("R13") << QByteArray("AC1012") << u"AC1012"_s << u"R13"_s;
    QTest::newRow("R11 and R12 share a tag") << QByteArray("AC1009") << u"AC1009"_s << u"R11/R12"_s;
    QTest::newRow("R10") << QByteArray("AC1006") << u"AC1006"_s << u"R10"_s;
    QTest::newRow("R9") << QByteArray("AC1004") << u"AC1004"_s << u"R9"_s;
    QTest::newRow("R2.6") << QByteArray("AC1003") << u"AC1003"_s << u"R2.6"_s;
    QTest::newRow("R2.5") << QByteArray("AC1002") << u"AC1002"_s << u"R2.5"_s;
    QTest::newRow("R2.22, numbered") << QByteArray("AC1001") << u"AC1001"_s << u"R2.22"_s;
    QTest::newRow("R2.22, dotted") << QByteArray("AC2.22") << u"AC2.22"_s << u"R2.22"_s;
    QTest::newRow("R2.21") << QByteArray("AC2.21") << u"AC2.21"_s << u"R2.21"_s;
    QTest::newRow("R2.1") << QByteArray("AC2.10") << u"AC2.10"_s << u"R2.1"_s;
    QTest::newRow("R2.0") << QByteArray("AC1.50") << u"AC1.50"_s << u"R2.0"_s;
    QTest::newRow("R1.4") << QByteArray("AC1.40\0\0", 8) << u"AC1.40"_s << u"R1.4"_s;
    // Five letters and the NUL that ends them.
    QTest::newRow("R1.2") << QByteArray("AC1.2\0\x01\x02", 8) << u"AC1.2"_s << u"R1.2"_s;
    QTest::newRow("R1.1") << QByteArray("MC0.0\0", 6) << u"MC0.0"_s << u"R1.1"_s;
    // No tag a release wrote: the column stays empty.
    QTest::newRow("empty") << QByteArray() << QString() << QString();
    QTest::newRow("five bytes") << QByteArray("AC103") << QString() << QString();
    QTest::newRow("five-letter tag, file ends") << QByteArray("AC1.2") << QString() << QString();
    QTest::newRow("five-letter tag, then text") << QByteArray("AC1.2 is a text") << QString() << QString();
    QTest::newRow("five-letter tag, then a digit") << QByteArray("AC1.25") << QString() << QString();
    QTest::newRow("lower case") << QByteArray("ac1032") << QString() << QString();
    QTest::newRow("letter for a digit") << QByteArray("AC10a2") << QString() << QString();
    QTest::newRow("development build's tag") << QByteArray("AC1013") << QString() << QString();
    QTest::newRow("numbered tag no release wrote") << QByteArray("AC1099") << QString() << QString();
    QTest::newRow("dotted tag no release wrote") << QByteArray("AC1.30") << QString() << QString();
    QTest::newRow("tag later in the file") << QByteArray(" AC1032") << QString() << QString();
    QTest::newRow("NUL inside") << QByteArray("AC10\0" "2", 6) << QString() << QString();
    QTest::newRow("all zero") << QByteArray(6, '\0') << QString() << QString();
}

void tst_DwgVersion::versionTag()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, tag);
    QFETCH(QString, release);

    const std::optional<DwgVersion> version = DwgVersion::fromHead(head);
    QCOMPARE(version.has_value(), !tag.isEmpty());
    if (version) {
        QCOMPARE(version->tag(), tag);
        QCOMPARE(version->release(), release);
        QCOMPARE(version->isNewest(), tag == u"AC1032"_s);
    }
}

void tst_DwgVersion::damagedHead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("damaged");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("one byte") << QByteArray("A") << true;
    QTest::newRow("five bytes of a tag") << QByteArray("AC103") << true;
    QTest::newRow("five zero bytes") << QByteArray(5, '\0') << true;
    // A file whose length was set and whose content never came.
    QTest::newRow("six zero bytes") << QByteArray(6, '\0') << true;
    QTest::newRow("zero head, content after") << QByteArray(6, '\0') + QByteArray("AC1032") << true;
    QTest::newRow("a tag") << QByteArray("AC1032") << false;
    QTest::newRow("text") << QByteArray("hello world") << false;
    QTest::newRow("one byte set among zeros") << QByteArray("\0\0\0\0\0\x01", 6) << false;
}

void tst_DwgVersion::damagedHead()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, damaged);

    QCOMPARE(DwgVersion::isDamagedHead(head), damaged);
    // A damaged head never names a version.
    if (damaged)
        QVERIFY(!DwgVersion::fromHead(head));
}

void tst_DwgVersion::releasesOldestFirst()
{
    std::optional<DwgVersion> previous;
    QStringList releases;
    for (const QByteArray &head : ReleaseHeads) {
        const std::optional<DwgVersion> version = DwgVersion::fromHead(head);
        QVERIFY2(version, head.constData());
        if (previous)
            QVERIFY2(*previous < *version, qPrintable(previous->tag() + u" < "_s + version->tag()));
        QCOMPARE(version->isNewest(), head == ReleaseHeads.last());
        if (releases.isEmpty() || releases.last() != version->release())
            releases.append(version->release());
        previous = version;
    }
    QCOMPARE(releases, (QStringList{u"R1.1"_s, u"R1.2"_s, u"R1.4"_s, u"R2.0"_s, u"R2.1"_s, u"R2.21"_s,
                                    u"R2.22"_s, u"R2.5"_s, u"R2.6"_s, u"R9"_s, u"R10"_s, u"R11/R12"_s, u"R13"_s,
                                    u"R14"_s, u"2000"_s, u"2004"_s, u"2007"_s, u"2010"_s, u"2013"_s,
                                    u"2018"_s}));
    // A user picks the releases before 2000 by these names, then any year.
    QStringList names = releases.mid(0, releases.indexOf(u"2000"_s));
    for (int year = 2000; year <= 2027; ++year)
        names.append(QString::number(year));
    QCOMPARE(DwgVersion::releaseNames(), names);
    // Each name the reports give is one a user can give back.
    for (const QString &release : releases) {
        const std::optional<DwgVersion> version = DwgVersion::ofRelease(release);
        QVERIFY2(version, qPrintable(release));
        QCOMPARE(version->release(), release);
    }
    // Each name a user can pick opens at least what that release's own
    // format release wrote, and never a newer one than the next name's.
    std::optional<DwgVersion> before;
    for (const QString &name : names) {
        const std::optional<DwgVersion> version = DwgVersion::ofRelease(name);
        QVERIFY2(version, qPrintable(name));
        if (before)
            QVERIFY2(*before <= *version, qPrintable(name));
        before = version;
    }
}

void tst_DwgVersion::releaseByName_data()
{
    QTest::addColumn<QString>("name");
    // The tag of the newest version the release opens; empty for none.
    QTest::addColumn<QString>("tag");

    QTest::newRow("2018") << u"2018"_s << u"AC1032"_s;
    QTest::newRow("2013") << u"2013"_s << u"AC1027"_s;
    QTest::newRow("2000") << u"2000"_s << u"AC1015"_s;
    QTest::newRow("R14") << u"R14"_s << u"AC1014"_s;
    QTest::newRow("r14, lower case") << u"r14"_s << u"AC1014"_s;
    QTest::newRow("R11/R12") << u"R11/R12"_s << u"AC1009"_s;
    QTest::newRow("R11") << u"R11"_s << u"AC1009"_s;
    QTest::newRow("R12") << u"R12"_s << u"AC1009"_s;
    // It wrote two tags; it opens both.
    QTest::newRow("R2.22") << u"R2.22"_s << u"AC1001"_s;
    QTest::newRow("R1.1") << u"R1.1"_s << u"MC0.0"_s;
    // Every year names a release: the newest format up to it.
    QTest::newRow("2016, between two formats") << u"2016"_s << u"AC1027"_s;
    QTest::newRow("2017, the last before a format") << u"2017"_s << u"AC1027"_s;
    QTest::newRow("2002") << u"2002"_s << u"AC1015"_s;
    QTest::newRow("2012") << u"2012"_s << u"AC1024"_s;
    QTest::newRow("2021") << u"2021"_s << u"AC1032"_s;
    QTest::newRow("2027, the newest known") << u"2027"_s << u"AC1032"_s;
    QTest::newRow("a year not known") << u"2028"_s << QString();
    QTest::newRow("a year before 2000") << u"1999"_s << QString();
    QTest::newRow("a year with a sign") << u"+2018"_s << QString();
    QTest::newRow("a year in other digits") << u"٢٠١٨"_s << QString();
    QTest::newRow("a tag") << u"AC1032"_s << QString();
    QTest::newRow("half a name") << u"R11/"_s << QString();
    QTest::newRow("with a space") << u" 2018"_s << QString();
    QTest::newRow("empty") << u""_s << QString();
}

void tst_DwgVersion::releaseByName()
{
    QFETCH(QString, name);
    QFETCH(QString, tag);

    const std::optional<DwgVersion> version = DwgVersion::ofRelease(name);
    QCOMPARE(version ? version->tag() : QString(), tag);
}

QTEST_GUILESS_MAIN(tst_DwgVersion)
#include "tst_dwgversion.moc"
