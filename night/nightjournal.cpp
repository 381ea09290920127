#include "night/nightjournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#ifdef Q_OS_WIN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using State = NightRecord::State;

// The journal's first key, and its format's number.
const QString FormatKey = u"tarvolin-night"_s;
constexpr int Format = 1;

constexpr std::pair<State, QStringView> StateNames[] = {
    {State::Waiting, u"waiting"},   {State::Running, u"running"},     {State::Saved, u"saved"},
    {State::NotSaved, u"not-saved"}, {State::Crashed, u"crashed"},    {State::TimedOut, u"timed-out"},
    {State::Damaged, u"damaged"},   {State::Skipped, u"skipped"},     {State::Duplicate, u"duplicate"},
    {State::NotRun, u"not-run"},
};

QString stateName(State state)
{
    for (const auto &[known, name] : StateNames) {
        if (known == state)
            return name.toString();
    }
    return QString();
}

std::optional<State> stateOfName(const QString &text)
{
    for (const auto &[known, name] : StateNames) {
        if (name == text)
            return known;
    }
    return std::nullopt;
}

QJsonObject findingObject(const DrawingCheck::Finding &finding)
{
    QJsonObject object{{u"problem"_s, int(finding.problem)}, {u"firstRow"_s, finding.firstRow}};
    if (finding.lock.exists()) {
        object.insert(u"lock"_s, finding.lock.path);
        object.insert(u"user"_s, finding.lock.holder.user);
        object.insert(u"machine"_s, finding.lock.holder.machine);
        if (finding.lock.holder.since.isValid())
            object.insert(u"since"_s, finding.lock.holder.since.toString(Qt::ISODate));
        object.insert(u"stale"_s, finding.lock.probablyStale);
    }
    if (!finding.read.ok())
        object.insert(u"error"_s, finding.read.error());
    return object;
}

DrawingCheck::Finding findingOf(const QJsonObject &object, qsizetype row, const QString &path)
{
    DrawingCheck::Finding finding;
    finding.row = row;
    finding.problem = DrawingCheck::Problem(object.value(u"problem"_s).toInt());
    finding.firstRow = object.value(u"firstRow"_s).toInteger(-1);
    if (object.contains(u"lock"_s)) {
        finding.lock.path = object.value(u"lock"_s).toString();
        finding.lock.holder.user = object.value(u"user"_s).toString();
        finding.lock.holder.machine = object.value(u"machine"_s).toString();
        finding.lock.holder.since = QDateTime::fromString(object.value(u"since"_s).toString(), Qt::ISODate);
        finding.lock.probablyStale = object.value(u"stale"_s).toBool();
    }
    if (object.contains(u"error"_s))
        finding.read = OsResult<>(object.value(u"error"_s).toInt(), path);
    return finding;
}

QJsonObject recordObject(qsizetype row, const NightRecord &drawing)
{
    QJsonObject object{{u"row"_s, row}, {u"state"_s, stateName(drawing.state)}};
    if (drawing.worker > 0)
        object.insert(u"worker"_s, drawing.worker);
    if (drawing.started > 0)
        object.insert(u"started"_s, drawing.started);
    if (drawing.ended > 0)
        object.insert(u"ended"_s, drawing.ended);
    switch (drawing.state) {
    case State::NotSaved:
    case State::Crashed:
        object.insert(u"exitCode"_s, drawing.exitCode);
        if (drawing.startError != 0)
            object.insert(u"startError"_s, drawing.startError);
        break;
    case State::TimedOut:
        object.insert(u"clock"_s, drawing.clock == NightRecord::Clock::Stall ? u"stall"_s : u"time-limit"_s);
        break;
    case State::Damaged:
        object.insert(u"backup"_s, drawing.backup);
        break;
    case State::Skipped:
    case State::Duplicate:
        object.insert(u"finding"_s, findingObject(drawing.finding));
        break;
    default:
        break;
    }
    if (!drawing.lastLines.isEmpty())
        object.insert(u"lastLines"_s, QJsonArray::fromStringList(drawing.lastLines));
    if (!drawing.outputFile.isEmpty())
        object.insert(u"output"_s, drawing.outputFile);
    return object;
}

// Applies a record to its drawing; false when it is none.
bool applyRecord(const QJsonObject &object, NightPlan &plan)
{
    const qsizetype row = object.value(u"row"_s).toInteger(-1);
    const std::optional<State> state = stateOfName(object.value(u"state"_s).toString());
    if (row < 0 || row >= plan.drawings.size() || !state)
        return false;
    NightRecord &drawing = plan.drawings[row];
    drawing.state = *state;
    drawing.worker = object.value(u"worker"_s).toInt();
    drawing.started = object.value(u"started"_s).toInteger();
    drawing.ended = object.value(u"ended"_s).toInteger();
    drawing.exitCode = object.value(u"exitCode"_s).toInteger();
    drawing.startError = object.value(u"startError"_s).toInt();
    drawing.clock = object.value(u"clock"_s).toString() == u"stall"_s ? NightRecord::Clock::Stall
                                                                      : NightRecord::Clock::TimeLimit;
    drawing.backup = object.value(u"backup"_s).toString();
    if (object.contains(u"finding"_s))
        drawing.finding = findingOf(object.value(u"finding"_s).toObject(), row, drawing.path);
    drawing.lastLines.clear();
    for (const QJsonValue &line : object.value(u"lastLines"_s).toArray())
        drawing.lastLines.append(line.toString());
    drawing.outputFile = object.value(u"output"_s).toString();
    return true;
}

QJsonObject headerObject(const NightPlan &plan)
{
    const NightSettings &settings = plan.settings;
    QStringList paths;
    paths.reserve(plan.drawings.size());
    for (const NightRecord &drawing : plan.drawings)
        paths.append(drawing.path);
    QJsonObject object{
        {FormatKey, Format},
        {u"program"_s, settings.command.program()},
        {u"arguments"_s, QJsonArray::fromStringList(settings.command.arguments())},
        {u"workers"_s, settings.workers},
        {u"stall"_s, settings.stallSeconds},
        {u"timeLimit"_s, settings.timeLimitSeconds},
        {u"runFolder"_s, settings.runFolder},
        {u"jobScript"_s, QString::fromLatin1(settings.jobScript.toBase64())},
        {u"started"_s, plan.started},
        {u"drawings"_s, QJsonArray::fromStringList(paths)},
    };
    if (settings.cadRelease)
        object.insert(u"cadVersion"_s, settings.cadRelease->release());
    return object;
}

std::optional<NightPlan> planOfHeader(const QJsonObject &object, const QString &journal)
{
    if (object.value(FormatKey).toInt() != Format)
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue &argument : object.value(u"arguments"_s).toArray())
        arguments.append(argument.toString());
    auto command = CommandTemplate::make(object.value(u"program"_s).toString(), arguments);
    if (!std::holds_alternative<CommandTemplate>(command))
        return std::nullopt;
    NightPlan plan;
    NightSettings &settings = plan.settings;
    settings.command = std::get<CommandTemplate>(command);
    settings.workers = object.value(u"workers"_s).toInt();
    settings.stallSeconds = object.value(u"stall"_s).toInt();
    settings.timeLimitSeconds = object.value(u"timeLimit"_s).toInt();
    if (settings.workers < 1 || settings.stallSeconds < 1 || settings.timeLimitSeconds < 1)
        return std::nullopt;
    settings.runFolder = object.value(u"runFolder"_s).toString();
    settings.journal = journal;
    settings.jobScript = QByteArray::fromBase64(object.value(u"jobScript"_s).toString().toLatin1());
    if (object.contains(u"cadVersion"_s)) {
        settings.cadRelease = DwgVersion::ofRelease(object.value(u"cadVersion"_s).toString());
        if (!settings.cadRelease)
            return std::nullopt;
    }
    plan.started = object.value(u"started"_s).toInteger();
    const QJsonArray paths = object.value(u"drawings"_s).toArray();
    plan.drawings.reserve(paths.size());
    for (const QJsonValue &path : paths)
        plan.drawings.append(NightRecord{.path = path.toString()});
    plan.resumed = true;
    return plan;
}

enum class Opening { Create, Append };

// Opens fileName for appending lines, unbuffered; Create makes it, and
// fails if it exists. 0, or the system's code.
int openJournalFile(QFile &file, const QString &fileName, Opening opening)
{
#ifdef Q_OS_WIN
    // Through a descriptor of the C run time, so that handle() has one
    // for the sync (a QFile opened by name has none on Windows).
    const int flags = _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT
        | (opening == Opening::Create ? _O_CREAT | _O_EXCL : 0);
    const int fd = ::_wopen(reinterpret_cast<const wchar_t *>(fileName.utf16()), flags, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return errno ? errno : EACCES;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return EIO;
    }
    return 0;
#else
    file.setFileName(fileName);
    const QIODevice::OpenMode mode = opening == Opening::Create ? QIODevice::WriteOnly | QIODevice::NewOnly
                                                                : QIODevice::WriteOnly | QIODevice::Append;
    errno = 0;
    if (!file.open(mode | QIODevice::Unbuffered))
        return errno ? errno : EACCES;
    return 0;
#endif
}

int syncFile(QFile &file)
{
#ifdef Q_OS_WIN
    const HANDLE handle = HANDLE(::_get_osfhandle(file.handle()));
    return ::FlushFileBuffers(handle) ? 0 : int(::GetLastError());
#else
    return ::fdatasync(file.handle()) == 0 ? 0 : errno;
#endif
}

} // namespace

// Syncs the journal's file on a thread of its own whenever asked, one sync
// for every request made before it began, at most one per SyncInterval.
class JournalSyncer final
{
    static constexpr std::chrono::milliseconds SyncInterval{25};

public:
    explicit JournalSyncer(QFile &file)
        : m_file(file)
        , m_thread([this] { run(); })
    {}
    ~JournalSyncer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void request()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_requested;
        }
        m_wake.notify_one();
    }
    // The first failed sync's code since the last call, or 0.
    int takeError()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_error, 0);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || m_synced < m_requested; });
            if (m_synced == m_requested && m_stopping)
                return;
            const quint64 covered = m_requested;
            lock.unlock();
            const int error = syncFile(m_file);
            lock.lock();
            m_synced = covered;
            if (error != 0 && m_error == 0)
                m_error = error;
            // Lines that come meanwhile wait for the next sync together:
            // a sync commits the file system's whole journal, and every
            // save of the night's programs waits for it.
            m_wake.wait_for(lock, SyncInterval, [this] { return m_stopping; });
        }
    }

    QFile &m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    quint64 m_requested = 0;
    quint64 m_synced = 0;
    int m_error = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

NightJournal::NightJournal() = default;

NightJournal::~NightJournal()
{
    // The syncer goes first: it syncs what is left, then lets go of the file.
    m_syncer.reset();
}

OsResult<> NightJournal::create(const QString &fileName, const NightPlan &plan)
{
    m_name = fileName;
    // A journal is never another file written over.
    if (const int error = openJournalFile(m_file, fileName, Opening::Create))
        return OsResult<>(error, fileName);
    if (OsResult<> written = writeLine(QJsonDocument(headerObject(plan)).toJson(QJsonDocument::Compact));
        !written.ok())
        return written;
    for (qsizetype row = 0; row < plan.drawings.size(); ++row) {
        if (plan.drawings.at(row).isFinal()) {
            if (OsResult<> written = record(row, plan.drawings.at(row)); !written.ok())
                return written;
        }
    }
    return OsResult<>(0, fileName);
}

OsResult<> NightJournal::reopen(const QString &fileName)
{
    m_name = fileName;
    return OsResult<>(openJournalFile(m_file, fileName, Opening::Append), fileName);
}

OsResult<> NightJournal::record(qsizetype row, const NightRecord &drawing)
{
    const OsResult<> written =
        writeLine(QJsonDocument(recordObject(row, drawing)).toJson(QJsonDocument::Compact), Sync::Behind);
    if (!written.ok())
        return written;
    return OsResult<>(m_syncer->takeError(), m_name);
}

OsResult<> NightJournal::recordAll(const QList<qsizetype> &rows, const NightPlan &plan)
{
    for (const qsizetype row : rows) {
        const QByteArray line = QJsonDocument(recordObject(row, plan.drawings.at(row))).toJson(QJsonDocument::Compact);
        if (OsResult<> written = writeLine(line, Sync::Later); !written.ok())
            return written;
    }
    return OsResult<>(syncFile(m_file), m_name);
}

OsResult<> NightJournal::writeLine(const QByteArray &line, Sync sync)
{
    errno = 0;
    const QByteArray bytes = line + '\n';
    if (m_file.write(bytes) != bytes.size())
        return OsResult<>(errno ? errno : EIO, m_name);
    switch (sync) {
    case Sync::Now: return OsResult<>(syncFile(m_file), m_name);
    case Sync::Later: break;
    case Sync::Behind:
        if (!m_syncer)
            m_syncer = std::make_unique<JournalSyncer>(m_file);
        m_syncer->request();
        break;
    }
    return OsResult<>(0, m_name);
}

std::variant<NightPlan, NightRefusal> NightJournal::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return NightRefusal{NightRefusal::Reason::JournalUnreadable, OsResult<>(errno ? errno : EACCES, fileName)};
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return NightRefusal{NightRefusal::Reason::JournalUnreadable, OsResult<>(errno ? errno : EIO, fileName)};
    const QList<QByteArray> lines = content.split('\n');
    const auto notAJournal = [&fileName](qsizetype line) {
        NightRefusal refusal{NightRefusal::Reason::NotAJournal, OsResult<>(0, fileName)};
        refusal.line = line;
        return refusal;
    };
    std::optional<NightPlan> plan;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArray &line = lines.at(index);
        // The last piece is what follows the last line end: empty, or a
        // line whose write was cut off.
        if (index == lines.size() - 1)
            break;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            return notAJournal(index + 1);
        if (!plan) {
            plan = planOfHeader(document.object(), fileName);
            if (!plan)
                return notAJournal(index + 1);
        } else if (!applyRecord(document.object(), *plan)) {
            return notAJournal(index + 1);
        }
    }
    if (!plan)
        return notAJournal(1);
    // What was running when the night was cut off, or not yet run when it
    // was interrupted, runs again.
    for (NightRecord &drawing : plan->drawings) {
        if (drawing.state == State::Running || drawing.state == State::NotRun) {
            drawing = NightRecord{.path = drawing.path};
        }
    }
    return *plan;
}
