#include "night/nightplan.h"

#include "drawings/drawingsizes.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

using Reason = NightRefusal::Reason;

// A job script is a few lines; a larger file is no script.
constexpr qint64 MaxJobScriptBytes = 1024 * 1024;

NightRefusal refusal(Reason reason, int error, const QString &path)
{
    return NightRefusal{reason, OsResult<>(error, path)};
}

// The program as the night will start it every time: found on PATH when
// given without a folder, then absolute, so a resume from another folder
// or with another PATH starts the same one.
std::variant<QString, NightRefusal> resolvedProgram(const QString &program)
{
    QString path = program;
    if (!program.contains(u'/') && !program.contains(u'\\')) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return refusal(Reason::ProgramMissing, ENOENT, program);
    }
    const QFileInfo info(path);
    if (!info.exists())
        return refusal(Reason::ProgramMissing, ENOENT, program);
    if (!info.isFile() || !info.isExecutable())
        return refusal(Reason::ProgramNotExecutable, EACCES, program);
    return QDir::toNativeSeparators(info.absoluteFilePath());
}

std::variant<QByteArray, NightRefusal> jobScriptOf(const QString &fileName)
{
    if (fileName.isEmpty())
        return drawingScript();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(Reason::JobScriptUnreadable, errno ? errno : EACCES, fileName);
    const QByteArray bytes = file.read(MaxJobScriptBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxJobScriptBytes)
        return refusal(Reason::JobScriptUnreadable, errno ? errno : EFBIG, fileName);
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (opensDrawing(lines.at(index))) {
            NightRefusal refused = refusal(Reason::JobScriptOpens, 0, fileName);
            refused.line = index + 1;
            return refused;
        }
    }
    return bytes;
}

// Marks what the check finds in the rows of plan (rows[i] is entries[i]'s).
void applyCheck(NightPlan &plan, const QList<qsizetype> &rows, const QStringList &entries)
{
    const DrawingCheck check = DrawingCheck::run(entries, plan.settings.cadRelease);
    qsizetype lastRow = -1;
    for (const DrawingCheck::Finding &finding : check.findings()) {
        // The first finding of each entry is the one it is skipped for.
        if (finding.row == lastRow)
            continue;
        lastRow = finding.row;
        NightRecord &drawing = plan.drawings[rows.at(finding.row)];
        drawing.finding = finding;
        drawing.finding.row = rows.at(finding.row);
        if (finding.problem == DrawingCheck::Problem::ListedTwice) {
            drawing.state = NightRecord::State::Duplicate;
            drawing.finding.firstRow = rows.at(finding.firstRow);
        } else {
            drawing.state = NightRecord::State::Skipped;
        }
    }
}

std::optional<NightRefusal> writeJobScript(const NightSettings &settings)
{
    const QByteArray &bytes = settings.jobScript;
    const OsResult<> saved = saveContent(jobScriptFile(settings),
                                         [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); });
    if (!saved.ok())
        return refusal(Reason::RunFolderNotWritable, saved.error(), settings.runFolder);
    return std::nullopt;
}

} // namespace

QList<qsizetype> NightPlan::waitingRows() const
{
    QList<qsizetype> rows;
    for (qsizetype row = 0; row < drawings.size(); ++row) {
        if (drawings.at(row).state == NightRecord::State::Waiting)
            rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [this](qsizetype a, qsizetype b) { return drawings.at(a).size > drawings.at(b).size; });
    return rows;
}

qsizetype NightPlan::count(NightRecord::State state) const
{
    return std::count_if(drawings.cbegin(), drawings.cend(),
                         [state](const NightRecord &drawing) { return drawing.state == state; });
}

bool opensDrawing(QByteArrayView line)
{
    QByteArrayView command = line.trimmed();
    const qsizetype blank = command.indexOf(' ');
    if (blank >= 0)
        command = command.first(blank);
    while (!command.isEmpty() && (command.front() == '_' || command.front() == '.' || command.front() == '-'))
        command = command.sliced(1);
    return command.compare("open", Qt::CaseInsensitive) == 0;
}

OsResult<QString> newRunFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return OsResult<QString>(QString(), ENOENT, base);
    const QString runs = QDir(base).filePath(u"Tarvolin/runs"_s);
    if (!QDir().mkpath(runs))
        return OsResult<QString>(QString(), errno ? errno : EACCES, runs);
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString folder =
            QDir(runs).filePath(attempt == 1 ? stamp : u"%1-%2"_s.arg(stamp).arg(attempt));
        // mkdir itself, not mkpath: a folder that exists is another night's.
        if (QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return OsResult<QString>(QDir::toNativeSeparators(folder), 0, folder);
        if (!QFileInfo::exists(folder))
            return OsResult<QString>(QString(), errno ? errno : EACCES, folder);
    }
    return OsResult<QString>(QString(), EEXIST, runs);
}

std::variant<NightPlan, NightRefusal> prepareNight(const NightRequest &request)
{
    NightPlan plan;
    NightSettings &settings = plan.settings;
    const auto program = resolvedProgram(request.program);
    if (const auto *refused = std::get_if<NightRefusal>(&program))
        return *refused;
    const QString arguments =
        request.arguments.isNull() ? CommandTemplate::defaultArguments(request.program) : request.arguments;
    auto command = CommandTemplate::fromText(std::get<QString>(program), arguments);
    if (const auto *fault = std::get_if<CommandTemplate::Refusal>(&command)) {
        NightRefusal refused{Reason::BadTemplate};
        refused.templateFault = *fault;
        return refused;
    }
    settings.command = std::get<CommandTemplate>(command);
    settings.workers = request.workers;
    settings.stallSeconds = request.stallSeconds;
    settings.timeLimitSeconds = request.timeLimitSeconds;
    settings.cadRelease = request.cadRelease;
    if (!request.jobScript.isEmpty() && settings.command.mode() == CommandTemplate::Mode::PerShare)
        return NightRefusal{Reason::JobScriptPerShare};
    auto jobScript = jobScriptOf(request.jobScript);
    if (const auto *refused = std::get_if<NightRefusal>(&jobScript))
        return *refused;
    settings.jobScript = std::get<QByteArray>(jobScript);

    if (request.runFolder.isEmpty()) {
        const OsResult<QString> folder = newRunFolder();
        if (!folder.ok())
            return refusal(Reason::RunFolderNotWritable, folder.error(), folder.path());
        settings.runFolder = folder.value();
    } else {
        const QString folder = QDir::toNativeSeparators(QFileInfo(request.runFolder).absoluteFilePath());
        if (!QDir().mkpath(folder))
            return refusal(Reason::RunFolderNotWritable, errno ? errno : EACCES, folder);
        settings.runFolder = folder;
    }
    settings.journal = request.journal.isEmpty()
        ? QDir::toNativeSeparators(QDir(settings.runFolder).filePath(u"journal.txt"_s))
        : QDir::toNativeSeparators(QFileInfo(request.journal).absoluteFilePath());
    // The script every drawing's job runs, written once; writing it shows
    // that the folder takes the night's files.
    if (auto refused = writeJobScript(settings))
        return *refused;

    const QList<qint64> sizes = drawingSizes(request.drawings);
    plan.drawings.reserve(request.drawings.size());
    QList<qsizetype> rows;
    rows.reserve(request.drawings.size());
    for (qsizetype row = 0; row < request.drawings.size(); ++row) {
        plan.drawings.append(NightRecord{.path = request.drawings.at(row), .size = sizes.at(row)});
        rows.append(row);
    }
    applyCheck(plan, rows, request.drawings);
    return plan;
}

void recheckWaiting(NightPlan &plan)
{
    QList<qsizetype> rows;
    QStringList entries;
    for (qsizetype row = 0; row < plan.drawings.size(); ++row) {
        if (plan.drawings.at(row).state == NightRecord::State::Waiting) {
            rows.append(row);
            entries.append(plan.drawings.at(row).path);
        }
    }
    const QList<qint64> sizes = drawingSizes(entries);
    for (qsizetype index = 0; index < rows.size(); ++index)
        plan.drawings[rows.at(index)].size = sizes.at(index);
    applyCheck(plan, rows, entries);
}

QString jobScriptFile(const NightSettings &settings)
{
    return QDir::toNativeSeparators(QDir(settings.runFolder).filePath(u"job.scr"_s));
}

std::optional<NightRefusal> restoreRunFolder(const NightPlan &plan)
{
    if (!QDir().mkpath(plan.settings.runFolder))
        return refusal(Reason::RunFolderNotWritable, errno ? errno : EACCES, plan.settings.runFolder);
    return writeJobScript(plan.settings);
}
