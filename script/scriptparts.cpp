#include "script/scriptparts.h"

#include "drawings/parallelsort.h"
#include "script/scriptfile.h"
#include "script/scriptparts_p.h"
#include "script/scriptreader.h"
#include "script/scriptwriter.h"

#include <QFileInfo>


#include <algorithm>
#include <queue>
#include <tuple>
#include <vector>

namespace {

// How every script this program writes begins; anything else is not one,
// however large, and is never read further.
const QByteArray ScriptStart = QByteArrayLiteral("filedia\r\n");

bool isScriptOfOurs(const QByteArray &content)
{
    return content.startsWith(ScriptStart) && ScriptReader().read(content);
}

} // namespace

PartRows balancedParts(const QList<qint64> &sizes, qsizetype parts)
{
    Q_ASSERT(parts >= 1 && parts <= sizes.size());
    // Largest first, equal sizes in the list's order, so the result doesn't
    // depend on the sort's whims. Each size sorts beside its row: a sort
    // through row numbers would look every size up far away in memory.
    struct Drawing
    {
        qint64 size;
        qsizetype row;
    };
    std::vector<Drawing> largestFirst;
    largestFirst.reserve(size_t(sizes.size()));
    for (qsizetype row = 0; row < sizes.size(); ++row)
        largestFirst.push_back({sizes.at(row), row});
    parallelSort(largestFirst.begin(), largestFirst.end(), [](const Drawing &a, const Drawing &b) {
        return a.size != b.size ? a.size > b.size : a.row < b.row;
    });

    // Total, drawings, number: an empty part is the lightest of all, so the
    // first drawings fill the empty parts before any part gets a second.
    using Load = std::tuple<qint64, qsizetype, qsizetype>;
    std::priority_queue<Load, std::vector<Load>, std::greater<Load>> lightest;
    for (qsizetype part = 0; part < parts; ++part)
        lightest.emplace(0, 0, part);
    std::vector<qsizetype> partOfRow(size_t(sizes.size()));
    std::vector<qsizetype> counts(size_t(parts), 0);
    for (const Drawing &drawing : largestFirst) {
        auto [total, count, part] = lightest.top();
        lightest.pop();
        partOfRow[size_t(drawing.row)] = part;
        ++counts[size_t(part)];
        lightest.emplace(total + drawing.size, count + 1, part);
    }
    // Handed out in the list's order, each part's rows come out ascending.
    PartRows rows(parts);
    for (qsizetype part = 0; part < parts; ++part)
        rows[part].reserve(counts[size_t(part)]);
    for (qsizetype row = 0; row < sizes.size(); ++row)
        rows[partOfRow[size_t(row)]].append(row);
    return rows;
}

PartRows consecutiveParts(qsizetype count, qsizetype perPart)
{
    Q_ASSERT(perPart >= 1);
    PartRows rows;
    for (qsizetype first = 0; first < count; first += perPart) {
        QList<qsizetype> &part = rows.emplaceBack();
        const qsizetype end = std::min(count, first + perPart);
        part.reserve(end - first);
        for (qsizetype row = first; row < end; ++row)
            part.append(row);
    }
    return rows;
}

QString partFileName(const QString &target, qsizetype number)
{
    const qsizetype start = fileNameStart(target);
    const qsizetype dot = target.lastIndexOf(u'.');
    const QString suffix = u'-' + QString::number(number);
    if (dot <= start)
        return target + suffix;
    return target.left(dot) + suffix + target.mid(dot);
}

bool namesAFolder(const QString &target)
{
    return fileNameStart(target) == target.size() || QFileInfo(target).isDir();
}

SavedParts saveParts(const QString &target, const QStringList &entries, const PartRows &parts)
{
    SavedParts saved;
    // Refused before the first part: no set of parts that lacks one.
    if ((saved.refusal = firstScriptRefusal(entries)))
        return saved;
    QStringList partEntries;
    for (qsizetype part = 0; part < parts.size(); ++part) {
        partEntries.clear();
        partEntries.reserve(parts.at(part).size());
        for (const qsizetype row : parts.at(part))
            partEntries.append(entries.at(row));
        const QString fileName = partFileName(target, part + 1);
        if (OsResult<> result = saveScript(fileName, partEntries); !result.ok()) {
            saved.failure = std::move(result);
            return saved;
        }
        saved.written.append(fileName);
    }
    return saved;
}

QString partSetLockName(const QString &target)
{
    const qsizetype start = fileNameStart(target);
    return target.left(start) + u'.' + target.mid(start) + QStringLiteral(".lock");
}

QList<StalePart> removeStaleParts(const QString &target, qsizetype written)
{
    QList<StalePart> stale;
    for (qsizetype number = written + 1;; ++number) {
        StalePart part{ partFileName(target, number) };
        switch (lookAtPart(part.fileName, isScriptOfOurs, true, part.osError)) {
        case PartLook::Nothing: return stale;
        case PartLook::NotAScript: part.fate = StalePart::Fate::Foreign; break;
        case PartLook::OtherUsers: part.fate = StalePart::Fate::OtherUsers; break;
        case PartLook::Script:
            part.fate = part.osError ? StalePart::Fate::NotRemoved : StalePart::Fate::Removed;
            break;
        }
        stale.append(part);
    }
}

namespace {

// The user's own scripts from part number first up: every number of the
// new set, then on to the first number that names nothing.
QStringList earlierScriptsFrom(const QString &target, qsizetype first, qsizetype parts)
{
    QStringList scripts;
    for (qsizetype number = first;; ++number) {
        const QString fileName = partFileName(target, number);
        int osError = 0;
        const PartLook look = lookAtPart(fileName, isScriptOfOurs, false, osError);
        if (look == PartLook::Nothing && number > parts)
            return scripts;
        if (look == PartLook::Script)
            scripts.append(fileName);
    }
}

} // namespace

WrittenParts writeParts(const QString &target, const QStringList &entries, const PartRows &parts)
{
    Q_ASSERT(!parts.isEmpty());
    WrittenParts written;
    const PartSetLock lock(target);
    if (lock.isBusy()) {
        written.saved.busy = true;
        return written;
    }
    written.saved = saveParts(target, entries, parts);
    if (written.saved.ok())
        written.stale = removeStaleParts(target, parts.size());
    else if (!written.saved.failure.ok())
        written.earlierLeft = earlierScriptsFrom(target, written.saved.written.size() + 1, parts.size());
    return written;
}
