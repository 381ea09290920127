#include "drawings/osresult.h"
#include "window/windowtexts.h"

#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

// Why a sub-folder could not be read, as the walk's box says it on Windows:
// in Czech words for the codes a drive, a share or a link gives, the code
// after them for whoever looks it up; a code without words keeps the
// number alone.
class tst_WindowsTexts final : public QObject
{
    Q_OBJECT

private slots:
    void skippedFolderReason_data();
    void skippedFolderReason();
};

void tst_WindowsTexts::skippedFolderReason_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");

    QTest::newRow("access denied") << int(ERROR_ACCESS_DENIED) << u"přístup byl odepřen"_s;
    QTest::newRow("sharing violation") << int(ERROR_SHARING_VIOLATION) << u"soubor používá jiný program (chyba 32)"_s;
    QTest::newRow("share gone") << int(ERROR_NETNAME_DELETED) << u"síťové umístění už není dostupné (chyba 64)"_s;
    QTest::newRow("no network path") << int(ERROR_BAD_NETPATH) << u"síťová cesta nebyla nalezena (chyba 53)"_s;
    QTest::newRow("network too slow") << int(ERROR_SEM_TIMEOUT) << u"síť neodpověděla včas (chyba 121)"_s;
    QTest::newRow("drive not ready") << int(ERROR_NOT_READY) << u"zařízení není připraveno (chyba 21)"_s;
    QTest::newRow("link loop") << int(ERROR_CANT_RESOLVE_FILENAME)
                               << u"odkaz nelze sledovat, odkazů je příliš mnoho (chyba 1921)"_s;
    QTest::newRow("a code without words") << 9999 << u"chyba vstupu/výstupu 9999"_s;
}

void tst_WindowsTexts::skippedFolderReason()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    const QString folder = u"\\\\server\\výkresy\\Řezy"_s;
    QCOMPARE(WindowTexts::skippedFolderList({OsResult<>(code, folder)}), folder + u": "_s + reason);
}

QTEST_GUILESS_MAIN(tst_WindowsTexts)
#include "tst_windowstexts.moc"
