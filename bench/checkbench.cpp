#include "checkbench.h"
#include "barelocks.h"

#include "resulttable.h"
#include "timing.h"

#include "testsupport/slowmount.h"

#include "drawings/drawingcheck.h"
#include "drawings/foldersearch.h"
#include "drawings/runoutcome.h"
#include "window/drawinglistmodel.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Groups = 10;
constexpr int FoldersPerGroup = 100;
constexpr int DrawingsPerFolder = 100;
constexpr int Drawings = Groups * FoldersPerGroup * DrawingsPerFolder;
constexpr double CheckLimit = 2;
constexpr double TreeLimit = 3;
// Row 17: against nothing but the opens and reads, on one thread.
constexpr double OpenReadLimit = 1.2;
// Rows 18 and 19: a file server where every call waits 2 ms, against a
// serial loop of stat, open and read there.
constexpr int ServerFolders = 15;
constexpr int ServerDrawings = ServerFolders * DrawingsPerFolder;
constexpr int ServerCallMs = 2;
constexpr double ServerLimit = 0.3;

bool writeFile(int folder, const std::string &name, const char *content, mode_t mode)
{
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const size_t size = std::strlen(content);
    const bool written = ::write(fd, content, size) == ssize_t(size);
    return ::close(fd) == 0 && written;
}

// group/folder/drawing: 1,000 folders of 100 drawings each (a few of them in
// use, read-only or no drawing at all, as a real project has), with one
// other file per folder. Every other lock file is spelt as Windows users'
// CAD applications may leave it on a share, its suffix in capitals.
bool buildTree(const QString &root, int groups = Groups, int foldersPerGroup = FoldersPerGroup)
{
    for (int group = 0; group < groups; ++group) {
        for (int f = 0; f < foldersPerGroup; ++f) {
            const QString path = u"%1/skupina %2/složka-%3"_s.arg(root).arg(group).arg(f);
            if (!QDir().mkpath(path))
                return false;
            const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0)
                return false;
            bool ok = writeFile(folder, "poznámky.txt", "text", 0644);
            for (int d = 0; d < DrawingsPerFolder && ok; ++d) {
                const std::string stem = "výkres-" + std::to_string(d);
                const bool notADrawing = d == 7;
                ok = writeFile(folder, stem + ".dwg", notADrawing ? "plain text" : "AC1032\1\2\3\4",
                               d == 13 ? 0444 : 0644);
                if (ok && d == 42)
                    ok = writeFile(folder, stem + (f % 2 ? ".DWL" : ".dwl"), "user", 0644);
            }
            if (::close(folder) != 0 || !ok)
                return false;
        }
    }
    return true;
}

// A drawing opened without touching its access time, its first six bytes
// read and closed: whether they begin as a DWG header does.
bool bareHeaderRead(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOATIME | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[6];
    const bool drawing = ::read(fd, head, sizeof head) == ssize_t(sizeof head) && std::memcmp(head, "AC10", 4) == 0;
    ::close(fd);
    return drawing;
}

// The check's system calls for each path, with nothing around them: stat,
// open without touching the access time, read of six bytes, close, access,
// and each folder read once for its lock files, matched in ASCII letter case
// only, and asked once whether it takes new files.
int bareCheckLoop(const QList<QByteArray> &paths)
{
    int found = 0;
    std::string folder;
    std::vector<std::string> locks;
    std::string lock;
    for (const QByteArray &path : paths) {
        struct stat status;
        if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
            ++found;
            continue;
        }
        if (!bareHeaderRead(path))
            ++found;
        const char *slash = std::strrchr(path.constData(), '/');
        const size_t nameStart = slash ? size_t(slash - path.constData()) + 1 : 0;
        if (std::string_view(path.constData(), nameStart) != folder) {
            folder.assign(path.constData(), nameStart);
            locks = bareLockNames(folder.empty() ? std::string(".") : folder);
            // Whether the folder takes new files, once for each folder.
            struct stat folderStatus;
            const std::string folderPath = folder.empty() ? std::string(".") : folder;
            if (::stat(folderPath.c_str(), &folderStatus) != 0 || (folderStatus.st_mode & 0222) == 0
                || ::access(folderPath.c_str(), W_OK) != 0)
                ++found;
        }
        const char *dot = std::strrchr(path.constData() + nameStart, '.');
        const size_t stem = dot ? size_t(dot - path.constData()) : size_t(path.size());
        for (const char *suffix : {".dwl", ".dwl2"}) {
            lock.assign(path.constData() + nameStart, stem - nameStart);
            lock += suffix;
            const auto isLock = [&lock](const std::string &name) {
                return ::strcasecmp(name.c_str(), lock.c_str()) == 0;
            };
            if (std::any_of(locks.cbegin(), locks.cend(), isLock)) {
                ++found;
                break;
            }
        }
        if ((status.st_mode & 0222) == 0 || ::access(path.constData(), W_OK) != 0)
            ++found;
    }
    return found;
}

// Each drawing opened without touching its access time, its first six
// bytes read and closed, one after the other: the least a check can do.
int bareOpenReadLoop(const QList<QByteArray> &paths)
{
    int found = 0;
    for (const QByteArray &path : paths) {
        if (!bareHeaderRead(path))
            ++found;
    }
    return found;
}

// A serial loop of what any look at a drawing on a server asks: stat, open,
// a read of six bytes; the number of drawings that aren't.
int bareServerLoop(const QList<QByteArray> &paths)
{
    int found = 0;
    for (const QByteArray &path : paths) {
        struct stat status;
        if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
            ++found;
            continue;
        }
        if (!bareHeaderRead(path))
            ++found;
    }
    return found;
}

// What the morning after does for each path, with nothing around it: stat,
// and each folder read once for its lock files, matched in ASCII letter
// case only. Counts the drawings modified at or after earliestSave
// (seconds), and those older with a lock file beside them.
std::pair<int, int> bareAfterLoop(const QList<QByteArray> &paths, time_t earliestSave)
{
    int saved = 0;
    int inUse = 0;
    std::string folder;
    std::vector<std::string> locks;
    std::string lock;
    for (const QByteArray &path : paths) {
        struct stat status;
        if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const char *slash = std::strrchr(path.constData(), '/');
        const size_t nameStart = slash ? size_t(slash - path.constData()) + 1 : 0;
        if (std::string_view(path.constData(), nameStart) != folder) {
            folder.assign(path.constData(), nameStart);
            locks = bareLockNames(folder.empty() ? std::string(".") : folder);
        }
        const char *dot = std::strrchr(path.constData() + nameStart, '.');
        const size_t stem = dot ? size_t(dot - path.constData()) : size_t(path.size());
        bool locked = false;
        for (const char *suffix : {".dwl", ".dwl2"}) {
            lock.assign(path.constData() + nameStart, stem - nameStart);
            lock += suffix;
            locked = locked || std::any_of(locks.cbegin(), locks.cend(), [&lock](const std::string &name) {
                         return ::strcasecmp(name.c_str(), lock.c_str()) == 0;
                     });
        }
        if (status.st_mtim.tv_sec >= earliestSave)
            ++saved;
        else if (locked)
            ++inUse;
    }
    return {saved, inUse};
}

// opendir/readdir down the tree, counting the names that end in ".dwg" in
// any letter case; nothing is decoded, joined or kept.
int bareWalk(std::string &path)
{
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return 0;
    int matches = 0;
    std::vector<std::string> folders;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const size_t length = std::strlen(name);
        if (length >= 4 && ::strcasecmp(name + length - 4, ".dwg") == 0)
            ++matches;
        if (entry->d_type == DT_DIR)
            folders.emplace_back(name);
    }
    ::closedir(dir);
    const size_t size = path.size();
    for (const std::string &folder : folders) {
        path += '/';
        path += folder;
        matches += bareWalk(path);
        path.resize(size);
    }
    return matches;
}

struct ServerTimes
{
    double bare = 0;
    double check = 0;
    double after = 0;
};

// Rows 18 and 19 on ServerDrawings drawings seen through slowfs, every call
// waiting ServerCallMs: once each, as the waits, not the machine, make the
// times. An empty text when they ran as they should, else what went wrong.
QString measureOnServer(ServerTimes &times)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"server"_s);
    if (!dir.isValid() || !buildTree(source, 1, ServerFolders))
        return u"could not create the server's drawings"_s;
    SlowMount server;
    server.setCallDelay(ServerCallMs);
    if (!server.mount(source, ServerCallMs))
        return u"no file server to measure on: "_s + server.skipReason();
    QStringList entries;
    QList<QByteArray> paths;
    for (int f = 0; f < ServerFolders; ++f) {
        for (int d = 0; d < DrawingsPerFolder; ++d) {
            entries.append(u"%1/skupina 0/složka-%2/výkres-%3.dwg"_s.arg(server.mountPoint()).arg(f).arg(d));
            paths.append(QFile::encodeName(entries.constLast()));
        }
    }
    int bareFound = 0;
    times.bare = secondsOf([&] { bareFound = bareServerLoop(paths); });
    DrawingCheck checked;
    times.check = secondsOf([&] { checked = DrawingCheck::run(entries); });
    const QDateTime start = QDateTime::currentDateTime().addSecs(3600);
    RunOutcome told;
    times.after = secondsOf([&] { told = RunOutcome(entries, traceDrawings(entries), start); });
    if (bareFound != ServerFolders || checked.findings().size() != 3 * ServerFolders
        || told.count(RunOutcome::State::InUse) != ServerFolders)
        return u"the check or the morning after did not find what the server holds"_s;
    return {};
}

} // namespace

bool runCheckBench(QTextStream &out, int repeat)
{
    QTemporaryDir dir;
    const QString root = QDir::toNativeSeparators(dir.filePath(u"projekt"_s));
    double created = 0;
    bool built = false;
    created = secondsOf([&] { built = dir.isValid() && buildTree(root); });
    if (!built) {
        out << "tarvolin-bench: could not create the tree of drawings" << Qt::endl;
        return false;
    }
    out << "  tree of " << Drawings << " drawings in " << Groups * FoldersPerGroup << " folders created in "
        << duration(created) << "; measuring the check and the tree walk..." << Qt::endl;

    double bareCheck = std::numeric_limits<double>::infinity();
    double check = bareCheck;
    double bareOpenRead = bareCheck;
    double bareAfter = bareCheck;
    double after = bareCheck;
    double bareTree = bareCheck;
    double tree = bareCheck;
    QStringList entries;
    bool sane = true;
    for (int rep = 0; rep < repeat; ++rep) {
        DrawingListModel model;
        OsResult<DrawingTree> walked;
        tree = std::min(tree, secondsOf([&] {
            walked = searchDrawingTree(root);
            model.addEntries(walked.value().drawings);
        }));
        int bareMatches = 0;
        bareTree = std::min(bareTree, secondsOf([&] {
            std::string path = QFile::encodeName(root).toStdString();
            bareMatches = bareWalk(path);
        }));
        entries = model.entries();
        sane = sane && walked.ok() && walked.value().unreadableFolders.isEmpty() && entries.size() == Drawings
            && bareMatches == Drawings;

        QList<QByteArray> paths;
        paths.reserve(entries.size());
        for (const QString &entry : std::as_const(entries))
            paths.append(QFile::encodeName(entry));
        int bareFound = 0;
        bareCheck = std::min(bareCheck, secondsOf([&] { bareFound = bareCheckLoop(paths); }));
        int openReadFound = 0;
        bareOpenRead = std::min(bareOpenRead, secondsOf([&] { openReadFound = bareOpenReadLoop(paths); }));
        DrawingCheck checked;
        check = std::min(check, secondsOf([&] { checked = DrawingCheck::run(entries); }));
        // Per folder: one not a drawing, one read-only, one in use.
        const int expected = 3 * Groups * FoldersPerGroup;
        sane = sane && bareFound == expected && checked.findings().size() == expected
            && openReadFound == Groups * FoldersPerGroup;

        // The morning after a run that saved none of them: every drawing
        // looked at, the lock files read.
        const QDateTime start = QDateTime::currentDateTime().addSecs(3600);
        std::pair<int, int> bareTold;
        bareAfter = std::min(bareAfter, secondsOf([&] {
            bareTold = bareAfterLoop(paths, time_t(start.toSecsSinceEpoch()) - RunOutcome::TimeStepAllowance / 1000);
        }));
        RunOutcome told;
        after = std::min(after, secondsOf([&] { told = RunOutcome(entries, traceDrawings(entries), start); }));
        sane = sane && bareTold == std::pair(0, Groups * FoldersPerGroup)
            && told.count(RunOutcome::State::InUse) == Groups * FoldersPerGroup;
    }
    if (!sane) {
        out << "tarvolin-bench: the check or the walk did not find what the tree holds" << Qt::endl;
        return false;
    }
    out << "  measuring the check and the morning after on " << ServerDrawings << " drawings of a file server ("
        << ServerCallMs << " ms a call)..." << Qt::endl;
    ServerTimes server;
    const QString serverFailure = measureOnServer(server);

    ResultTable table({u"step"_s, u"entries"_s, u"time"_s, u"baseline"_s, u"ratio"_s, u"target"_s, u"result"_s});
    bool allMet = true;
    const auto row = [&](const QString &step, double time, double baseline, double limit, int drawings = Drawings) {
        const double ratio = time / baseline;
        allMet = allMet && ratio <= limit;
        table.addRow({step, QString::number(drawings), duration(time), duration(baseline),
                      QString::number(ratio, 'f', 2) + u'x', u"<= "_s + QString::number(limit) + u'x',
                      ratio <= limit ? u"met"_s : u"NOT MET"_s});
    };
    row(u"7 check (same system calls)"_s, check, bareCheck, CheckLimit);
    row(u"8 drawings from 1,000 sub-folders"_s, tree, bareTree, TreeLimit);
    row(u"13 --after's look (same system calls)"_s, after, bareAfter, CheckLimit);
    row(u"17 check (open and read, one thread)"_s, check, bareOpenRead, OpenReadLimit);
    // Without a server the other rows still stand; the bench has not met
    // its targets all the same.
    if (serverFailure.isEmpty()) {
        row(u"18 check on a server (stat, open, read)"_s, server.check, server.bare, ServerLimit, ServerDrawings);
        row(u"19 --after's look on a server (same)"_s, server.after, server.bare, ServerLimit, ServerDrawings);
    }
    out << Qt::endl << table.text() << Qt::endl;
    if (!serverFailure.isEmpty())
        out << "tarvolin-bench: rows 18 and 19 not measured: " << serverFailure << Qt::endl;
    return allMet && serverFailure.isEmpty();
}
