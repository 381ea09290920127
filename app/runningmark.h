#pragma once

// The name of the mark: the installer and the uninstaller look for it
// (packaging/windows/running.nsh) and ask the user to close the program
// first, since Windows can't replace or remove a program that runs.
#define TARVOLIN_RUNNING_MARK L"io.github.tarvolin.Tarvolin.running"

// Marks the process as the running Tarvolin until it ends (a named mutex
// that Windows removes with the process).
void markRunning();
