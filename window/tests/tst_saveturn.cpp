#include "window/saveturn.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The turns of the window's saves of one file.
class tst_SaveTurn final : public QObject
{
    Q_OBJECT

private slots:
    void laterSaveWaitsForEarlier();
    void givenUpTurnPassesOn();
};

void tst_SaveTurn::laterSaveWaitsForEarlier()
{
    SaveTurn first(u"/srv/vykresy/CISTI.scr"_s);
    SaveTurn later(u"/srv/vykresy/../vykresy/CISTI.scr"_s);
    SaveTurn otherFile(u"/srv/vykresy/seznam.txt"_s);
    QVERIFY(first.wait({}));
    // Another file has turns of its own.
    QVERIFY(otherFile.wait({}));
    std::atomic<bool> started = false;
    std::thread saving([&later, &started] {
        if (later.wait({}))
            started = true;
    });
    std::this_thread::sleep_for(100ms);
    QVERIFY(!started);
    first.done();
    saving.join();
    QVERIFY(started);
}

void tst_SaveTurn::givenUpTurnPassesOn()
{
    SaveTurn first(u"CISTI.scr"_s);
    auto givenUp = std::make_unique<SaveTurn>(u"CISTI.scr"_s);
    SaveTurn last(u"CISTI.scr"_s);
    QVERIFY(first.wait({}));
    // Given up while waiting: it doesn't start, and once the save before
    // it ends, the one after it goes.
    std::stop_source stop;
    std::thread waiting([&stop] {
        std::this_thread::sleep_for(50ms);
        stop.request_stop();
    });
    QVERIFY(!givenUp->wait(stop.get_token()));
    waiting.join();
    givenUp.reset();
    std::atomic<bool> started = false;
    std::thread saving([&last, &started] { started = last.wait({}); });
    std::this_thread::sleep_for(100ms);
    QVERIFY(!started);
    first.done();
    saving.join();
    QVERIFY(started);
}

QTEST_APPLESS_MAIN(tst_SaveTurn)
#include "tst_saveturn.moc"
