#include "app/runningmark.h"

#include <windows.h>

void markRunning()
{
    // Not closed: the mark lasts as long as the process. Failing to make it
    // only costs the installer's question.
    ::CreateMutexW(nullptr, FALSE, TARVOLIN_RUNNING_MARK);
}
