// tarvolin-desktop-holder: under Wine, holds the desktop for a whole test run.
//
// Wine starts the desktop's explorer.exe for the first program that needs
// the desktop, and that explorer keeps the program's standard output and
// error for as long as the desktop lives: a test that started it is then
// seen by CTest as running until every other user of the desktop has ended.
// Started first, with output of its own, this program makes the desktop and
// keeps it, so no test's pipe goes with it. Says "ready" once the desktop
// stands, then waits until it is ended.

#include <windows.h>

#include <cstdio>

int main()
{
    if (!GetDesktopWindow())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
