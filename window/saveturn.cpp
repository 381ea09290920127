#include "window/saveturn.h"

#include <QDir>
#include <QHash>

#include <condition_variable>
#include <mutex>
#include <set>

namespace {

// The turns of one file: the next to hand out, the one whose save may run,
// and the later ones that ended (given up) before their turn came.
struct Turns
{
    std::uint64_t next = 0;
    std::uint64_t serving = 0;
    std::set<std::uint64_t> ended;
};

std::mutex g_mutex;
std::condition_variable_any g_turnChanged;
// By the file's absolute path; a file whose saves have all ended has none.
QHash<QString, Turns> g_turns;

} // namespace

SaveTurn::SaveTurn(const QString &fileName)
    : m_fileName(QDir::cleanPath(QDir().absoluteFilePath(fileName)))
{
    const std::lock_guard lock(g_mutex);
    m_ticket = g_turns[m_fileName].next++;
}

SaveTurn::~SaveTurn()
{
    done();
}

bool SaveTurn::wait(std::stop_token stop)
{
    std::unique_lock lock(g_mutex);
    return g_turnChanged.wait(lock, stop, [this] { return g_turns[m_fileName].serving == m_ticket; });
}

void SaveTurn::done()
{
    {
        const std::lock_guard lock(g_mutex);
        if (m_done)
            return;
        m_done = true;
        Turns &turns = g_turns[m_fileName];
        turns.ended.insert(m_ticket);
        while (turns.ended.erase(turns.serving) != 0)
            ++turns.serving;
        if (turns.serving == turns.next)
            g_turns.remove(m_fileName);
    }
    g_turnChanged.notify_all();
}
