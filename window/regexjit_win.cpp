#include <QByteArray>
#include <QtGlobal>

// Qt's regular expressions keep a JIT stack for each thread that matched
// one, freed when that thread ends. In our MinGW build that freeing faults
// inside pcre2_jit_stack_free at the end of a worker thread (the lock files
// beside the drawings are read with regular expressions in
// runInBackground's thread, after "Výsledek běhu…" and the check). Wine
// loses the fault in the thread's clean-up, which so never lets go of the
// lock winpthreads keeps over its thread keys, and exit() then waits for
// that lock for ever; a fault at a thread's end is no better on Windows
// itself. Matching without the JIT costs nothing one would notice for the
// few short texts matched here. Set before main(), ahead of every regular
// expression: Qt reads the setting once, at the first pattern it compiles.
[[maybe_unused]] static const bool regexJitOff = qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
