#pragma once

#include <QString>
#include <QStringList>

// Runs of a program the way a Windows user starts it, for the tests of what
// the programs show on a console and in a box. Under Wine both need a
// display, which tools/windows/test.sh gives the tests registered with
// tarvolin_test(... WINE_DISPLAY).

// What the run left: its exit code (-1 when it could not be started or did
// not end within a minute) and what the user saw: the console's screen, its
// lines without their trailing blanks, or the box's title and text.
struct ShownRun
{
    int exitCode = -1;
    QString shown;
};

// How the program gets to the console.
enum class ConsoleStreams {
    // Its standard streams are the console, as cmd.exe starts a console program.
    Console,
    // It has no standard streams, as cmd.exe starts a windowed program: the
    // program has to find the console of its parent itself.
    None,
};

// Runs program in a new console of the test's own, as from cmd.exe; the
// test's own output stays where it went.
ShownRun runInConsole(const QString &program, const QStringList &arguments, ConsoleStreams streams);

// Runs program without a console or streams, as from the Start menu,
// expecting it to show a message box: the box's title and text (title, a
// line break, text), read off the box before it is closed with OK. Empty
// when no box came within a minute.
ShownRun runExpectingBox(const QString &program, const QStringList &arguments);
