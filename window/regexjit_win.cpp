#include <QByteArray>
#include <QtGlobal>

// Qt's regular expressions keep a JIT stack for each thread that matched
// one, freed when that thread ends. In our MinGW build that freeing can
// fault inside pcre2_jit_stack_free at the end of a worker thread
// (a wait's thread, backgroundwork.h, reads the lock files beside the
// drawings with regular expressions, for "Výsledek běhu…" and for the check).
// tst_runoutcomedialog met it every time under Wine, which loses the fault
// in the thread's clean-up while that still holds winpthreads' lock over
// its thread keys: exit() then waits for that lock for ever. The program
// itself came through the same steps unharmed in our runs, as the fault
// hangs on what the process did before; nothing here needs the JIT's
// speed, the texts matched being few and short. Set before main(), ahead of
// every regular expression: Qt reads the setting once, at the first
// pattern it compiles.
[[maybe_unused]] static const bool regexJitOff = qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
