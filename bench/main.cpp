// tarvolin-bench: builds folders of 10,000 to 1,000,000 drawings, works the
// real window and runs tarvolin-script on them (whole and in parts), and sets each step against a
// bare baseline run in the same process on the same data, once for each
// collation locale asked for.
//
//   tarvolin-bench [--sizes N,N,...] [--repeat R] [--locales L,L,...]
//   tarvolin-bench --checks                 (only the check and tree-walk rows)
//   tarvolin-bench --night [--repeat R] [--locales L,L,...] [--queue N]
//                                           (only the night's rows, runbench.h)
//   tarvolin-bench --memory FOLDER LOCALE   (internal: the memory figure, in a child)

#include "afterbench.h"
#include "baselines.h"
#include "benchfixture.h"
#include "checkbench.h"
#include "measuredrun.h"
#include "peakmemory.h"
#include "resulttable.h"
#include "runbench.h"
#include "timing.h"

#include "drawings/drawingsizes.h"
#include "drawings/heapsetup.h"
#include "script/scriptfile.h"
#include "script/scriptparts.h"
#include "script/scriptreader.h"
#include "script/scriptwriter.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr int TargetSize = 100000;
constexpr double MemoryLimitMiB = 100;
constexpr double GrowthLimit = 1.5;
// Row 10 is judged on the largest folder: a small script is outweighed by
// what the process needs to start at all.
constexpr int ListTargetSize = 1000000;
constexpr double ListMemoryLimit = 3;
// Row 11: the night shared by eight CAD seats.
constexpr int SplitParts = 8;
// Row 16: the runner's queue.
constexpr int NightQueue = 100000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

[[noreturn]] void fail(const QString &what)
{
    out() << "tarvolin-bench: " << what << Qt::endl;
    std::exit(2);
}

// Processor time, user and system, of this thread (RUSAGE_THREAD) or of the
// children waited for (RUSAGE_CHILDREN).
double processorSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The wall time of action, run on this thread, and its processor time
// into cpu.
// Beside the plain wall time of timing.h.
using ::secondsOf;

template <typename Action>
double secondsOf(Action action, Best &cpu)
{
    const double cpuBefore = processorSeconds(RUSAGE_THREAD);
    const double seconds = secondsOf(action);
    cpu.take(processorSeconds(RUSAGE_THREAD) - cpuBefore);
    return seconds;
}

// A collation locale the steps run under: in this process as the default
// locale, in the child processes through LANG.
struct BenchLocale
{
    QString name;
    QLocale locale;
    QByteArray lang;
};

BenchLocale benchLocale(const QString &name)
{
    if (name == u"C"_s)
        return {name, QLocale::c(), "C"};
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
        fail(u"unknown locale "_s + name);
    return {name, locale, name.toLatin1() + ".UTF-8"};
}

// The environment of a child that runs under locale, whatever the locale
// variables this process was started with.
QProcessEnvironment childEnvironment(const BenchLocale &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : {u"LC_ALL"_s, u"LC_COLLATE"_s, u"LC_CTYPE"_s, u"LANGUAGE"_s})
        environment.remove(variable);
    environment.insert(u"LANG"_s, QString::fromLatin1(locale.lang));
    return environment;
}

QList<NightLocale> nightLocales(const std::vector<BenchLocale> &locales)
{
    QList<NightLocale> night;
    for (const BenchLocale &locale : locales)
        night.append({locale.name, childEnvironment(locale)});
    return night;
}

struct SizeResult
{
    int entries = 0;
    Best bare, scan, plainSortTime, sortOn, clear, addAll, save, plainSaveTime, remove, command, bareCommand,
        splitCommand, sizes, bareSizes, partSaves, oneSave;
    // Processor time, user and system, of row 3's two saves (this thread's)
    // and of row 11's processes: what they cost whether or not the cores
    // are free and the disk is idle.
    Best saveCpu, plainSaveCpu, commandCpu, splitCpu;
    Best listRead, bareListRead;
    Best after, bareAfter;
    double peakMiB = 0;
    // Row 10: the largest peak of its runs, and the size of the script read.
    double listPeakMiB = 0;
    double listScriptMiB = 0;
    double childPeakMiB = -1;
    QString childNote;
};

QString perEntry(double seconds, int entries)
{
    return QString::number(seconds / entries * 1e9, 'f', 1) + u" ns/entry"_s;
}

QByteArray scriptBytes(const QStringList &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeScript(entries, &buffer))
        fail(u"the script could not be written to memory"_s);
    return buffer.data();
}

// The memory figure comes from a fresh process, so that larger runs and the
// baselines of this one don't count.
void measureMemory(const BenchFixture &fixture, const BenchLocale &locale, SizeResult &result)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(childEnvironment(locale));
    child.start(QCoreApplication::applicationFilePath(), {u"--memory"_s, fixture.bigFolder(), locale.name});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        result.childNote = u"child failed"_s;
        return;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3 || fields.at(1).toInt() != fixture.drawings()
        || fields.at(2).toInt() != fixture.drawings()) {
        result.childNote = u"child saw the wrong folder"_s;
        return;
    }
    result.childPeakMiB = fields.at(0).toDouble() / MiB;
}

int memoryChild(const QString &folder, const QString &localeName)
{
    QLocale::setDefault(benchLocale(localeName).locale);
    const QFileInfo info(folder);
    WindowDriver window(info.path(), {info.path()});
    window.openFolder(info.fileName());
    out() << peakResidentBytes() << ' ' << window.fileCount() << ' ' << window.entryCount() << Qt::endl;
    return 0;
}

// Each timed save ends in fsync, which also waits for whatever else the
// file system has yet to write (the fixture, the step before): written out
// first, it is charged to no step.
void settleDisk()
{
    ::sync();
}

// How many drawings the parts of target hold together, or -1 when one of
// them is no complete script or holds none.
int drawingsInParts(const QString &target, int parts)
{
    int drawings = 0;
    for (int part = 1; part <= parts; ++part) {
        ScriptReader reader;
        if (!reader.read(fileContent(partFileName(target, part))) || reader.paths().isEmpty())
            return -1;
        drawings += int(reader.paths().size());
    }
    return drawings;
}

// tarvolin-script as a user runs it: a process of its own, started and
// waited for. Its exit status, or -1 if it didn't run to its end; its
// processor time into cpuSeconds when given (no other child runs meanwhile).
int runCommand(QProcess &command, Best *cpuSeconds = nullptr)
{
    const double cpuBefore = processorSeconds(RUSAGE_CHILDREN);
    command.start();
    if (!command.waitForFinished(-1) || command.exitStatus() != QProcess::NormalExit)
        return -1;
    if (cpuSeconds)
        cpuSeconds->take(processorSeconds(RUSAGE_CHILDREN) - cpuBefore);
    return command.exitCode();
}

SizeResult measure(const BenchFixture &fixture, const BenchLocale &locale, int repeat)
{
    SizeResult result;
    result.entries = fixture.drawings();
    const int n = fixture.drawings();
    const QString big = QDir::toNativeSeparators(fixture.bigFolder());
    const QString saved = QDir(fixture.root()).filePath(u"CISTI.scr"_s);
    const QString plainSaved = QDir(fixture.root()).filePath(u"plain.scr"_s);
    const QString commandSaved = QDir(fixture.root()).filePath(u"command.scr"_s);
    const QString bareSaved = QDir(fixture.root()).filePath(u"bare.scr"_s);
    const QString splitSaved = QDir(fixture.root()).filePath(u"split.scr"_s);
    const QString partsSaved = QDir(fixture.root()).filePath(u"parts.scr"_s);
    const QString oneSaved = QDir(fixture.root()).filePath(u"one.scr"_s);
    // The window's lists take their order from the default locale as they are made.
    QLocale::setDefault(locale.locale);
    WindowDriver window(fixture.root(), {fixture.root()});
    QProcess command;
    command.setProgram(QStringLiteral(TARVOLIN_SCRIPT_PATH));
    command.setArguments({u"-o"_s, commandSaved, big});
    command.setProcessEnvironment(childEnvironment(locale));
    command.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcess bareCommand;
    bareCommand.setProgram(QStringLiteral(TARVOLIN_BARE_SCRIPT_PATH));
    bareCommand.setArguments({bareSaved, big});
    bareCommand.setProcessEnvironment(childEnvironment(locale));
    bareCommand.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcess splitCommand;
    splitCommand.setProgram(QStringLiteral(TARVOLIN_SCRIPT_PATH));
    splitCommand.setArguments({u"--split"_s, QString::number(SplitParts), u"-o"_s, splitSaved, big});
    splitCommand.setProcessEnvironment(childEnvironment(locale));
    splitCommand.setProcessChannelMode(QProcess::ForwardedChannels);
    window.setAnswer([&saved](const QString &, const QString &) { return saved; });
    // Made from the first scan: the script of the folder, and a run's traces.
    std::optional<AfterBench> after;

    for (int rep = 0; rep < repeat; ++rep) {
        int matches = 0;
        result.bare.take(secondsOf([&] { matches = barePass(big); }));
        if (matches != n)
            fail(u"bare pass found %1 of %2 drawings"_s.arg(matches).arg(n));

        result.scan.take(secondsOf([&] { window.openFolder(u"big"_s); }));
        if (window.browserFolder() != big || window.fileCount() != n || window.entryCount() != n)
            fail(u"the window did not show the folder"_s);

        const QStringList scanned = window.entries();
        QList<QByteArray> encoded;
        for (const QString &entry : scanned)
            encoded.append(QFile::encodeName(entry));
        QList<qint64> sizes;
        qint64 bareTotal = 0;
        result.sizes.take(secondsOf([&] { sizes = drawingSizes(scanned); }));
        result.bareSizes.take(secondsOf([&] { bareTotal = bareSizeTotal(encoded); }));
        if (std::accumulate(sizes.cbegin(), sizes.cend(), qint64(0)) != bareTotal)
            fail(u"the drawings' sizes differ from the bare loop's"_s);
        // The split's other addition: its parts saved one after another,
        // each synced as the one script is, against that one save.
        const PartRows parts = balancedParts(sizes, SplitParts);
        bool partsOk = false;
        settleDisk();
        result.partSaves.take(secondsOf([&] { partsOk = writeParts(partsSaved, scanned, parts).saved.ok(); }));
        bool oneOk = false;
        settleDisk();
        result.oneSave.take(secondsOf([&] { oneOk = saveScript(oneSaved, scanned).ok(); }));
        if (!partsOk || !oneOk || drawingsInParts(partsSaved, SplitParts) != n)
            fail(u"the parts or the one script could not be saved in this process"_s);
        if (!after) {
            after.emplace(QDir(fixture.root()).filePath(u"after.scr"_s), scanned);
            if (!after->isValid())
                fail(u"the script and the run's traces for --after could not be made"_s);
        }
        QStringList plainSorted;
        result.plainSortTime.take(secondsOf([&] { plainSorted = plainSort(scanned); }));
        result.sortOn.take(secondsOf([&] { window.toggleSorting(); }));
        if (window.sortCaption() != u"Netřídit"_s || window.entryCount() != n)
            fail(u"sorting did not come on"_s);
        window.toggleSorting();

        result.clear.take(secondsOf([&] { window.clearAll(); }));
        if (window.entryCount() != 0)
            fail(u"\"Smaž vše\" left entries"_s);
        result.addAll.take(secondsOf([&] { window.addAll(); }));
        if (window.entryCount() != n)
            fail(u"\"Vše ->\" added %1 of %2"_s.arg(window.entryCount()).arg(n));

        const QByteArray bytes = scriptBytes(window.entries());
        bool savedOk = false;
        settleDisk();
        result.save.take(secondsOf([&] { savedOk = window.save().isEmpty(); }, result.saveCpu));
        if (!savedOk || fileContent(saved) != bytes)
            fail(u"the save did not write the script"_s);
        bool plainOk = false;
        settleDisk();
        result.plainSaveTime.take(secondsOf([&] { plainOk = plainSave(plainSaved, bytes); }, result.plainSaveCpu));
        if (!plainOk)
            fail(u"the plain write failed"_s);

        window.selectEntry(n / 2);
        result.remove.take(secondsOf([&] { window.removeSelected(); }));
        if (window.entryCount() != n - 1)
            fail(u"\"<-\" did not remove one entry"_s);

        window.openFolder(QDir::toNativeSeparators(fixture.root()));

        int bareStatus = -1;
        settleDisk();
        result.bareCommand.take(secondsOf([&] { bareStatus = runCommand(bareCommand); }));
        const QByteArray bareBytes = fileContent(bareSaved);
        if (bareStatus != 0 || bareBytes.isEmpty())
            fail(u"the bare script pass failed (exit status %1)"_s.arg(bareStatus));
        int status = -1;
        settleDisk();
        result.command.take(secondsOf([&] { status = runCommand(command, &result.commandCpu); }));
        if (status != 0 || fileContent(commandSaved) != bareBytes)
            fail(u"tarvolin-script did not write the script of the bare pass (exit status %1)"_s.arg(status));

        // The script the program's writer just gave, read back as a list:
        // each path looked up, the script written again to the null device.
        const QProcessEnvironment environment = childEnvironment(locale);
        const MeasuredRun bareList = runMeasured(QStringLiteral(TARVOLIN_BARE_LIST_PATH), {commandSaved}, environment);
        if (bareList.exitStatus != 0)
            fail(u"the bare list pass failed (exit status %1)"_s.arg(bareList.exitStatus));
        result.bareListRead.take(bareList.seconds);
        const MeasuredRun list = runMeasured(QStringLiteral(TARVOLIN_SCRIPT_PATH),
                                             {u"--list"_s, commandSaved, u"-o"_s, u"/dev/null"_s}, environment);
        if (list.exitStatus != 0 || list.peakBytes <= 0)
            fail(u"tarvolin-script did not read the script as a list (exit status %1)"_s.arg(list.exitStatus));
        result.listRead.take(list.seconds);
        result.listPeakMiB = std::max(result.listPeakMiB, list.peakBytes / MiB);
        result.listScriptMiB = QFileInfo(commandSaved).size() / MiB;
        int splitStatus = -1;
        settleDisk();
        result.splitCommand.take(secondsOf([&] { splitStatus = runCommand(splitCommand, &result.splitCpu); }));
        if (splitStatus != 0 || drawingsInParts(splitSaved, SplitParts) != n)
            fail(u"tarvolin-script --split did not write %1 parts of %2 drawings (exit status %3)"_s.arg(SplitParts)
                     .arg(n)
                     .arg(splitStatus));
        double afterSeconds = 0;
        double bareAfterSeconds = 0;
        QString failure;
        if (!after->measure(environment, afterSeconds, bareAfterSeconds, failure))
            fail(failure);
        result.after.take(afterSeconds);
        result.bareAfter.take(bareAfterSeconds);
    }
    for (const QString &file : {saved, plainSaved, commandSaved, bareSaved, oneSaved})
        QFile::remove(file);
    for (int part = 1; part <= SplitParts; ++part) {
        QFile::remove(partFileName(splitSaved, part));
        QFile::remove(partFileName(partsSaved, part));
    }
    result.peakMiB = peakResidentBytes() / MiB;
    measureMemory(fixture, locale, result);
    return result;
}

struct Verdicts
{
    bool allMet = true;
    QString judge(bool met)
    {
        allMet = allMet && met;
        return met ? u"met"_s : u"NOT MET"_s;
    }
};

void addRatioRow(ResultTable &table, Verdicts &verdicts, const QString &locale, const QString &step,
                 const SizeResult &r, const Best &time, const Best &baseline, double limit)
{
    const double ratio = time.seconds / baseline.seconds;
    const bool judged = r.entries == TargetSize;
    table.addRow({locale, step, QString::number(r.entries), duration(time.seconds), duration(baseline.seconds),
                  QString::number(ratio, 'f', 2) + u'x',
                  judged ? u"<= "_s + QString::number(limit) + u'x' : u"(at 100000)"_s,
                  judged ? verdicts.judge(ratio <= limit) : u"-"_s, mib(r.peakMiB)});
}

// The processor time of the row above's step against its baseline's.
void addCpuRow(ResultTable &table, const QString &locale, const SizeResult &r, const Best &time, const Best &baseline)
{
    table.addRow({locale, u"  processor time"_s, QString::number(r.entries), duration(time.seconds),
                  duration(baseline.seconds), QString::number(time.seconds / baseline.seconds, 'f', 2) + u'x',
                  u"-"_s, u"-"_s, u""_s});
}

void addGrowthRow(ResultTable &table, Verdicts &verdicts, const QString &locale, const QString &step,
                  const SizeResult &small, const SizeResult &large, const Best SizeResult::*time)
{
    const double from = (small.*time).seconds / small.entries;
    const double to = (large.*time).seconds / large.entries;
    const double growth = to / from;
    table.addRow({locale, step, u"%1 -> %2"_s.arg(small.entries).arg(large.entries),
                  perEntry((large.*time).seconds, large.entries),
                  perEntry((small.*time).seconds, small.entries),
                  QString::number(growth, 'f', 2) + u'x',
                  u"<= "_s + QString::number(GrowthLimit) + u'x', verdicts.judge(growth <= GrowthLimit),
                  u""_s});
}

} // namespace

int main(int argc, char *argv[])
{
    // The window runs here as in the program, whose main() does the same.
    setUpHeapForLargeFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args.first() == u"--memory"_s)
        return memoryChild(args.at(1), args.at(2));
    if (args == QStringList{u"--checks"_s})
        return runCheckBench(out(), 3) ? 0 : 1;

    QList<int> sizes = {10000, 100000, 1000000};
    int repeat = 3;
    QStringList localeNames = {u"C"_s, u"cs_CZ"_s};
    const bool nightOnly = !args.isEmpty() && args.first() == u"--night"_s;
    int queue = NightQueue;
    for (qsizetype i = nightOnly ? 1 : 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == u"--queue"_s && nightOnly) {
            queue = std::max(1, args.at(i + 1).toInt());
        } else if (args.at(i) == u"--sizes"_s && !nightOnly) {
            sizes.clear();
            for (const QString &size : args.at(i + 1).split(u','))
                sizes.append(size.toInt());
        } else if (args.at(i) == u"--repeat"_s) {
            repeat = std::max(1, args.at(i + 1).toInt());
        } else if (args.at(i) == u"--locales"_s) {
            localeNames = args.at(i + 1).split(u',', Qt::SkipEmptyParts);
        } else {
            fail(u"unknown option "_s + args.at(i));
        }
    }
    if ((args.size() - (nightOnly ? 1 : 0)) % 2 != 0 || sizes.contains(0) || localeNames.isEmpty())
        fail(u"usage: tarvolin-bench [--sizes N,N,...] [--repeat R] [--locales L,L,...]"_s);
    std::sort(sizes.begin(), sizes.end());
    std::vector<BenchLocale> locales;
    for (const QString &name : std::as_const(localeNames))
        locales.push_back(benchLocale(name));
    if (nightOnly)
        return runNightBench(out(), nightLocales(locales), repeat, queue) ? 0 : 1;

    out() << "Collation locales: " << localeNames.join(u", "_s) << ", best of " << repeat
          << " runs, temporary folders under " << QDir::tempPath() << Qt::endl;
    const auto start = std::chrono::steady_clock::now();
    // For each locale, in the order asked for, its results by size.
    std::vector<std::map<int, SizeResult>> results(locales.size());
    for (const int size : std::as_const(sizes)) {
        BenchFixture fixture(size);
        if (!fixture.isValid())
            fail(u"could not create the folder of %1 drawings"_s.arg(size));
        out() << "  " << size << " drawings and as many other files created in "
              << duration(fixture.creationSeconds()) << "; measuring..." << Qt::endl;
        for (size_t l = 0; l < locales.size(); ++l)
            results[l][size] = measure(fixture, locales[l], repeat);
    }
    QLocale::setDefault(QLocale::system());

    Verdicts verdicts;
    ResultTable table({u"locale"_s, u"step"_s, u"entries"_s, u"time"_s, u"baseline"_s, u"ratio"_s,
                       u"target"_s, u"result"_s, u"peak RSS"_s});
    for (size_t l = 0; l < locales.size(); ++l) {
        const QString &name = locales[l].name;
        for (const auto &[size, r] : results[l]) {
            addRatioRow(table, verdicts, name, u"1 folder scan into window"_s, r, r.scan, r.bare, 3);
            addRatioRow(table, verdicts, name, u"2 sorting on"_s, r, r.sortOn, r.plainSortTime, 1.5);
            addRatioRow(table, verdicts, name, u"3 save"_s, r, r.save, r.plainSaveTime, 1.5);
            addCpuRow(table, name, r, r.saveCpu, r.plainSaveCpu);
            addRatioRow(table, verdicts, name, u"4 \"Vše ->\""_s, r, r.addAll, r.bare, 3);
            table.addRow({name, u"  \"<-\" (middle entry)"_s, QString::number(r.entries),
                          duration(r.remove.seconds), u"-"_s, u"-"_s, u"growth"_s, u"-"_s, u""_s});
            table.addRow({name, u"  \"Smaž vše\""_s, QString::number(r.entries), duration(r.clear.seconds),
                          u"-"_s, u"-"_s, u"growth"_s, u"-"_s, u""_s});
            const bool worked = r.childPeakMiB >= 0;
            const bool judged = r.entries == TargetSize;
            table.addRow({name, u"5 memory, lists filled"_s, QString::number(r.entries), u"-"_s, u"-"_s,
                          u"-"_s, judged ? u"<= 100 MiB"_s : u"works"_s,
                          verdicts.judge(worked && (!judged || r.childPeakMiB <= MemoryLimitMiB)),
                          worked ? mib(r.childPeakMiB) : r.childNote});
            addRatioRow(table, verdicts, name, u"9 tarvolin-script -o FILE DIR"_s, r, r.command, r.bareCommand,
                        1.5);
            table.addRow({name, u"10 tarvolin-script --list SCRIPT"_s, QString::number(r.entries),
                          duration(r.listRead.seconds), duration(r.bareListRead.seconds),
                          QString::number(r.listRead.seconds / r.bareListRead.seconds, 'f', 2) + u'x', u"-"_s,
                          u"-"_s, mib(r.listPeakMiB)});
            const double listRatio = r.listPeakMiB / r.listScriptMiB;
            const bool listJudged = r.entries == ListTargetSize;
            table.addRow({name, u"  memory: peak / script's size"_s, QString::number(r.entries), mib(r.listPeakMiB),
                          mib(r.listScriptMiB), QString::number(listRatio, 'f', 2) + u'x',
                          listJudged ? u"<= "_s + QString::number(ListMemoryLimit) + u'x' : u"(at 1000000)"_s,
                          listJudged ? verdicts.judge(listRatio <= ListMemoryLimit) : u"-"_s, u""_s});
            addRatioRow(table, verdicts, name, u"11 tarvolin-script --split 8 -o FILE DIR"_s, r, r.splitCommand,
                        r.command, 1.5);
            table.addRow({name, u"  of which: the drawings' sizes"_s, QString::number(r.entries),
                          duration(r.sizes.seconds), duration(r.bareSizes.seconds),
                          QString::number(r.sizes.seconds / r.bareSizes.seconds, 'f', 2) + u'x', u"-"_s, u"-"_s,
                          u""_s});
            table.addRow({name, u"  of which: the parts' saves"_s, QString::number(r.entries),
                          duration(r.partSaves.seconds), duration(r.oneSave.seconds),
                          QString::number(r.partSaves.seconds / r.oneSave.seconds, 'f', 2) + u'x', u"-"_s, u"-"_s,
                          u""_s});
            addCpuRow(table, name, r, r.splitCpu, r.commandCpu);
            addRatioRow(table, verdicts, name, u"12 tarvolin-script --after SCRIPT"_s, r, r.after, r.bareAfter, 2);
        }
        if (results[l].size() >= 2) {
            const SizeResult &small = results[l].begin()->second;
            const SizeResult &large = results[l].rbegin()->second;
            addGrowthRow(table, verdicts, name, u"6 growth: 1 folder scan"_s, small, large, &SizeResult::scan);
            addGrowthRow(table, verdicts, name, u"6 growth: 2 sorting on"_s, small, large, &SizeResult::sortOn);
            addGrowthRow(table, verdicts, name, u"6 growth: 3 save"_s, small, large, &SizeResult::save);
            addGrowthRow(table, verdicts, name, u"6 growth: 4 \"Vše ->\""_s, small, large, &SizeResult::addAll);
            addGrowthRow(table, verdicts, name, u"6 growth: \"<-\""_s, small, large, &SizeResult::remove);
            addGrowthRow(table, verdicts, name, u"6 growth: \"Smaž vše\""_s, small, large, &SizeResult::clear);
            addGrowthRow(table, verdicts, name, u"6 growth: 9 tarvolin-script"_s, small, large,
                         &SizeResult::command);
            addGrowthRow(table, verdicts, name, u"6 growth: 11 tarvolin-script --split 8"_s, small, large,
                         &SizeResult::splitCommand);
        }
    }
    out() << Qt::endl << table.text() << Qt::endl;
    if (!runCheckBench(out(), repeat))
        verdicts.allMet = false;
    if (!runNightBench(out(), nightLocales(locales), repeat, NightQueue))
        verdicts.allMet = false;
    out() << "Growth rows: time = per entry at the largest size, baseline = at the smallest." << Qt::endl;
    out() << "Row 3: the window's save (\"Ulož\") against a bare save of the same bytes, made beforehand:"
          << " one write into a new file, fsync, rename, the folder fsynced, which are the save's own calls to"
          << " the disk; the ratio is what the window adds (the list checked and made into bytes, the click)."
          << " Both wait on the file system's journal, which every other writer on the machine shares; the line"
          << " below sets their processor time side by side, which the disk doesn't move." << Qt::endl;
    out() << "Row 9: tarvolin-script run as a process of its own; baseline: tarvolin-bare-script, a"
          << " process of plain C++ without Qt: one readdir pass, the match, the script's bytes, one"
          << " write, fsync, rename." << Qt::endl;
    out() << "Row 10: tarvolin-script --list SCRIPT -o /dev/null run as a process of its own, SCRIPT the"
          << " script row 9 wrote for the folder; baseline: tarvolin-bare-list, a process of plain C++"
          << " without Qt: one read of the file, a stat of each path, one write to /dev/null. Its memory"
          << " row: the process's peak resident memory (wait4 in tarvolin-measure) against the script's"
          << " size." << Qt::endl;
    out() << "Row 11: tarvolin-script --split 8, which also reads every drawing's size, against row 9's"
          << " tarvolin-script writing the one script; below it, the sizes read in this process against a"
          << " bare loop of fstatat, one thread, each folder opened once; the 8 parts saved in this process"
          << " one after another, each synced with its folder as the one script is, against that one save;"
          << " and both processes' processor time (user and system). The sizes are the kernel's look-up of"
          << " each name, shared among the free cores, so on busy cores row 11 tends to the processor time's"
          << " ratio; the parts' saves wait on the disk." << Qt::endl;
    out() << "Row 12: tarvolin-script --after on the script of the folder, three fifths of its drawings saved"
          << " after the script's time; baseline: tarvolin-bare-after, a process of plain C++: one read of the"
          << " script, one stat per drawing, the folder read once for lock files. Row 13 is its look at the"
          << " drawings alone, after the list is read, in this process." << Qt::endl;
    out() << "Whole run: "
          << duration(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())
          << (verdicts.allMet ? ", every target met" : ", some targets NOT met") << Qt::endl;
    return verdicts.allMet ? 0 : 1;
}
