#include "drawings/drawingcheck.h"

#include "drawings/drawingcheck_p.h"
#include "script/scriptwriter.h"

#include <QByteArray>

#include <algorithm>
#include <map>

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
    const std::unique_ptr<EntryLooker> looker = systemEntryLooker(entries.size());
    LockFiles lockFiles;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QString &entry = entries.at(row);
        const auto found = [&](Problem problem) -> Finding & {
            check.m_findings.append({row, problem});
            return check.m_findings.last();
        };
        if (refused.at(row))
            found(Problem::NotInScript);
#ifdef Q_OS_WIN
        // Only Windows' CAD applications stop at MAX_PATH.
        if (isTooLongForCad(entry))
            found(Problem::PathTooLong);
#endif
        const EntryLook look = looker->look(entry, row);
        switch (look.kind) {
        case EntryLook::Kind::Missing:
            found(Problem::Missing);
            break;
        case EntryLook::Kind::Unknown:
            found(Problem::Unreadable).read = look.head;
            break;
        case EntryLook::Kind::NotAFile:
            found(Problem::NotAFile);
            break;
        case EntryLook::Kind::File:
            if (!look.head.ok()) {
                found(Problem::Unreadable).read = look.head;
            } else {
                check.m_versions[row] = DwgVersion::fromHead(look.head.value());
                if (!check.m_versions.at(row))
                    found(untaggedHeadProblem(look.head.value()));
            }
            if (QString lockFile = lockFiles.besideDrawing(entry); !lockFile.isNull())
                found(Problem::InUse).lock = readLockFile(std::move(lockFile), look.modified);
            if (look.readOnly)
                found(Problem::ReadOnly);
            if (look.folderRefusesNewFiles)
                found(Problem::FolderReadOnly);
            break;
        }
        if (look.firstRow != row)
            found(Problem::ListedTwice).firstRow = look.firstRow;
    }
    check.findNewerThanCad();
    return check;
}
