#pragma once

// The stand-in CAD programs (testsupport/standincad) still alive that were
// started under this test program, at any depth: by it, by a runner it
// started, or as a crash reporter of one of those, whether their parent
// still lives or not. Each stand-in leaves a record of itself in a folder
// that this test program names to all its descendants through the
// environment (TARVOLIN_STANDIN_RECORDS, set before main()); the count is
// of the records whose process still runs. So tests running side by side on
// one machine each count only their own, and a process id the system
// handed on to another program doesn't count. A stand-in counts from the
// moment it has read its command line (a crash reporter from the moment it
// is started).
int standinProcesses();

// Ends every stand-in standinProcesses() counts, one by one (not as a
// tree), and waits for them to end: a test's cleanup, so that what it left
// running doesn't outlive it. Returns how many it ended.
int endStandinProcesses();
