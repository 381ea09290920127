#include "cli/interrupts.h"

#include <QMetaObject>

#include <windows.h>

namespace {

InterruptWatch *g_watch = nullptr;

BOOL WINAPI onConsoleEvent(DWORD)
{
    // The console's thread: the watch's own emits on its event loop.
    if (g_watch)
        QMetaObject::invokeMethod(g_watch, &InterruptWatch::interrupted, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

struct InterruptWatch::Platform
{
};

InterruptWatch::InterruptWatch()
    : m_platform(std::make_unique<Platform>())
{
    g_watch = this;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptWatch::~InterruptWatch()
{
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    g_watch = nullptr;
}
