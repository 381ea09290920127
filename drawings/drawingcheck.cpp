#include "drawings/drawingcheck.h"

#include "drawings/drawingcheck_p.h"
#include "drawings/slices.h"
#include "script/scriptwriter.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>

namespace {

// For each entry, whether the script can't hold its name. Most lists hold no
// such name: one pass over the whole list says so, and only a list that
// holds one is gone through entry by entry.
QList<bool> refusedByScript(const QStringList &entries)
{
    QList<bool> refused(entries.size(), false);
    if (!firstScriptRefusal(entries))
        return refused;
    for (qsizetype row = 0; row < entries.size(); ++row)
        refused[row] = firstScriptRefusal({entries.at(row)}).has_value();
    return refused;
}

// What is wrong with a file whose head names no version.
DrawingCheck::Problem untaggedHeadProblem(QByteArrayView head)
{
    return DwgVersion::isDamagedHead(head) ? DrawingCheck::Problem::Damaged : DrawingCheck::Problem::NotADrawing;
}

struct FileKey
{
    quint64 device;
    quint64 file;
    friend bool operator==(const FileKey &, const FileKey &) = default;
};

struct FileKeyHash
{
    size_t operator()(const FileKey &key) const noexcept
    {
        return std::hash<quint64>()(key.file) ^ (std::hash<quint64>()(key.device) << 1);
    }
};

// The files named so far, each by the row of the first entry naming it.
class FilesNamed final
{
public:
    // The row of the first entry naming the file look found, row itself
    // when none before did; entry is the row's text.
    qsizetype firstRow(const EntryLook &look, const QString &entry, qsizetype row)
    {
        if (look.identified)
            return m_byIdentity.try_emplace({look.device, look.file}, row).first->second;
        const QString &name = look.name.isNull() ? entry : look.name;
        return *m_byName.insert(name, m_byName.value(name, row));
    }

private:
    std::unordered_map<FileKey, qsizetype, FileKeyHash> m_byIdentity;
    QHash<QString, qsizetype> m_byName;
};

// The looks are made a part of the list at a time, so that a list of a
// million entries doesn't hold a million looks at once.
constexpr qsizetype LooksAtOnce = 16384;

} // namespace

DrawingCheck DrawingCheck::forCadRelease(std::optional<DwgVersion> cadRelease) const
{
    DrawingCheck check = *this;
    check.m_cadRelease = cadRelease;
    check.m_findings.removeIf([](const Finding &finding) { return finding.problem == Problem::NewerThanCad; });
    check.findNewerThanCad();
    return check;
}

void DrawingCheck::findNewerThanCad()
{
    if (!m_cadRelease)
        return;
    for (qsizetype row = 0; row < m_versions.size(); ++row) {
        if (m_versions.at(row) && *m_versions.at(row) > *m_cadRelease)
            m_findings.append({row, Problem::NewerThanCad});
    }
    // An entry has each problem at most once, so this order is the one the
    // findings are promised in.
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding &a, const Finding &b) {
        return std::pair(a.row, a.problem) < std::pair(b.row, b.problem);
    });
}

QList<qsizetype> DrawingCheck::rowsFound() const
{
    QList<qsizetype> rows;
    for (const Finding &finding : m_findings) {
        if (rows.isEmpty() || rows.constLast() != finding.row)
            rows.append(finding.row);
    }
    return rows;
}

QList<std::pair<DwgVersion, qsizetype>> DrawingCheck::versionCounts() const
{
    std::map<DwgVersion, qsizetype> counted;
    for (const std::optional<DwgVersion> &version : m_versions) {
        if (version)
            ++counted[*version];
    }
    return QList<std::pair<DwgVersion, qsizetype>>(counted.cbegin(), counted.cend());
}

DrawingCheck DrawingCheck::run(const QStringList &entries, std::optional<DwgVersion> cadRelease)
{
    DrawingCheck check;
    check.m_versions.resize(entries.size());
    check.m_cadRelease = cadRelease;
    const QList<bool> refused = refusedByScript(entries);
    // Each look waits on the disk or on a file server far longer than
    // anything is computed here: looks on several threads wait side by side.
    const std::unique_ptr<EntryLooker> looker = systemEntryLooker();
    FilesNamed named;
    QList<EntryLook> looks;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const qsizetype part = row % LooksAtOnce;
        if (part == 0) {
            looks = QList<EntryLook>(std::min(LooksAtOnce, entries.size() - row));
            EntryLook *const partLooks = looks.data();
            inSlicesByLatency(looks.size(), CheckSliceEntries,
                              [&entries, &looker, partLooks, row](qsizetype first, qsizetype last) {
                                  looker->look(entries, row + first, row + last, partLooks + first);
                              });
        }
        const auto found = [&](Problem problem) -> Finding & {
            check.m_findings.append({row, problem});
            return check.m_findings.last();
        };
        if (refused.at(row))
            found(Problem::NotInScript);
#ifdef Q_OS_WIN
        // Only Windows' CAD applications stop at MAX_PATH.
        if (isTooLongForCad(entries.at(row)))
            found(Problem::PathTooLong);
#endif
        EntryLook &look = looks[part];
        const QByteArrayView head(look.head.data(), look.headSize);
        switch (look.kind) {
        case EntryLook::Kind::Missing:
            found(Problem::Missing);
            break;
        case EntryLook::Kind::Unknown:
            found(Problem::Unreadable).read = {look.error, entries.at(row)};
            break;
        case EntryLook::Kind::NotAFile:
            found(Problem::NotAFile);
            break;
        case EntryLook::Kind::File:
            if (look.error != 0) {
                found(Problem::Unreadable).read = {look.error, entries.at(row)};
            } else {
                check.m_versions[row] = DwgVersion::fromHead(head);
                if (!check.m_versions.at(row))
                    found(untaggedHeadProblem(head));
            }
            if (!look.lockFile.isNull())
                found(Problem::InUse).lock = readLockFile(std::move(look.lockFile), look.modified);
            if (look.readOnly)
                found(Problem::ReadOnly);
            if (look.folderRefusesNewFiles)
                found(Problem::FolderReadOnly);
            break;
        }
        if (const qsizetype firstRow = named.firstRow(look, entries.at(row), row); firstRow != row)
            found(Problem::ListedTwice).firstRow = firstRow;
    }
    check.findNewerThanCad();
    return check;
}
