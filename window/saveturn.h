#pragma once

#include <QString>

#include <cstdint>
#include <stop_token>

// The window's saves of one file take their turns in the order the user
// asked for them. A save given up while a server held it (backgroundwork.h)
// still ends once the server answers, and must not then put the older list
// over the one saved after it. Taken on the window's thread as the save is
// asked for; waited for, and given back, on the save's own thread.
class SaveTurn final
{
public:
    // fileName's next turn, as the user named the file.
    explicit SaveTurn(const QString &fileName);
    // Gives the turn back, if done() didn't.
    ~SaveTurn();

    SaveTurn(const SaveTurn &) = delete;
    SaveTurn &operator=(const SaveTurn &) = delete;

    // Waits until every earlier save of the file has ended; false when stop
    // came first: the save then doesn't start.
    bool wait(std::stop_token stop);
    // The save has ended (or won't start): the next one may go.
    void done();

private:
    QString m_fileName;
    std::uint64_t m_ticket = 0;
    bool m_done = false;
};
