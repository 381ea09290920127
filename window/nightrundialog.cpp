#include "window/nightrundialog.h"

#include "drawings/pathjoin.h"
#include "drawings/runoutcome.h"
#include "night/nightrunner.h"
#include "script/ioerror.h"
#include "script/scriptfile.h"
#include "window/backgroundwork.h"
#include "window/cadreleasesetting.h"
#include "window/nightreport.h"
#include "window/nightrunmodel.h"
#include "window/nightsetting.h"
#include "window/plaintextbox.h"
#include "window/visibletextdelegate.h"
#include "window/windowtexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using State = NightRecord::State;

// The script of the night's drawings that the night leaves in its folder,
// for "Výsledek běhu…".
const QString ScriptName = u"CISTI.scr"_s;
// The report kept beside the journal.
const QString ReportName = u"zprava.csv"_s;
// The end of a long output shown: the last lines tell why a job failed.
constexpr qint64 ShownOutputBytes = 256 * 1024;

// A drawing a script can hold: what the check skipped for its name can't be
// written into one.
bool fitsAScript(const NightRecord &drawing)
{
    return !(drawing.state == State::Skipped && drawing.finding.problem == DrawingCheck::Problem::NotInScript);
}

// Arguments as one text that CommandTemplate::splitArguments splits back
// into them: one holding a blank, or none, goes in double quotes.
QString argumentsText(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &argument : arguments) {
        const bool quote = argument.isEmpty() || argument.contains(u' ') || argument.contains(u'\t');
        parts.append(quote ? u'"' + argument + u'"' : argument);
    }
    return parts.join(u' ');
}

struct Prepared
{
    std::variant<NightPlan, NightRefusal> plan;
    QString scriptName;
    QDateTime scriptTime;
    OsResult<> script;
};

// The script of plan's drawings beside its journal; its time is the
// night's start for "Výsledek běhu…".
void writeScript(Prepared &prepared)
{
    const NightPlan &plan = std::get<NightPlan>(prepared.plan);
    QStringList entries;
    for (const NightRecord &drawing : plan.drawings) {
        if (fitsAScript(drawing))
            entries.append(drawing.path);
    }
    prepared.scriptName = joinPath(plan.settings.runFolder, ScriptName);
    prepared.script = saveScript(prepared.scriptName, entries);
    prepared.scriptTime = QFileInfo(prepared.scriptName).lastModified();
}

struct Summary
{
    RunOutcome outcome;
    OsResult<> report;
};

} // namespace

NightRunDialog::NightRunDialog(const QStringList &entries, QWidget *parent)
    : QDialog(parent)
    , m_entries(entries)
{
    setObjectName(u"dlgNocniBeh"_s);
    setWindowTitle(WindowTexts::nightDialogTitle());
    m_model = new NightRunModel(this);
    m_filter = new NightRunFilter(this);
    m_filter->setSourceModel(m_model);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSettings());
    layout->addWidget(buildProgress(), 1);
    layout->addWidget(buildButtons());

    // The order a user reads the dialog in.
    setTabOrder(m_program, m_browse);
    setTabOrder(m_browse, m_perDrawing);
    setTabOrder(m_perDrawing, m_perShare);
    setTabOrder(m_perShare, m_arguments);
    setTabOrder(m_arguments, m_workers);
    setTabOrder(m_workers, m_stall);
    setTabOrder(m_stall, m_cadRelease);
    setTabOrder(m_cadRelease, m_failedOnly);
    setTabOrder(m_failedOnly, m_table);
    setTabOrder(m_table, m_startButton);

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        m_model->refreshTimes();
        showProgress();
    });
    const QFontMetrics metrics = fontMetrics();
    resize(std::max(900, metrics.horizontalAdvance(u'x') * 120), std::max(560, metrics.height() * 32));
    setPhase(true);
    m_program->setFocus();
}

NightRunDialog::~NightRunDialog()
{
    // The runner goes before the table: the dialog's own end hides the
    // table, which asks the model for rows of the runner's plan.
    m_model->setPlan(nullptr);
}

QWidget *NightRunDialog::buildSettings()
{
    m_settings = new QGroupBox;
    m_settings->setObjectName(u"grpNastaveni"_s);
    const CadProgramSetting saved = savedCadProgram();

    m_program = new QLineEdit(QDir::toNativeSeparators(saved.program));
    m_program->setObjectName(u"edtProgram"_s);
    m_browse = new QPushButton(WindowTexts::browseButton());
    m_browse->setObjectName(u"btnProchazet"_s);
    m_browse->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, &NightRunDialog::browseProgram);
    auto *programRow = new QHBoxLayout;
    programRow->addWidget(m_program, 1);
    programRow->addWidget(m_browse);

    m_perDrawing = new QRadioButton(WindowTexts::perDrawingMode());
    m_perDrawing->setObjectName(u"rbVykresPoVykresu"_s);
    m_perShare = new QRadioButton(WindowTexts::perShareMode());
    m_perShare->setObjectName(u"rbCelySkript"_s);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_perDrawing);
    modeRow->addWidget(m_perShare);
    modeRow->addStretch(1);

    const QString arguments =
        saved.arguments.isNull() ? CommandTemplate::defaultArguments(saved.program) : saved.arguments;
    m_arguments = new QLineEdit(arguments);
    m_arguments->setObjectName(u"edtArgumenty"_s);
    const auto split = CommandTemplate::splitArguments(arguments);
    const bool perDrawing = !split || split->contains(CommandTemplate::Drawing);
    (perDrawing ? m_perDrawing : m_perShare)->setChecked(true);
    // Only a choice the user makes rewrites the arguments.
    connect(m_perDrawing, &QRadioButton::clicked, this, &NightRunDialog::chooseMode);
    connect(m_perShare, &QRadioButton::clicked, this, &NightRunDialog::chooseMode);

    m_workers = new QSpinBox;
    m_workers->setObjectName(u"spnProcesy"_s);
    m_workers->setRange(1, 64);
    m_workers->setValue(NightSettings::DefaultWorkers);
    m_stall = new QSpinBox;
    m_stall->setObjectName(u"spnNecinnost"_s);
    m_stall->setRange(1, 24 * 3600);
    m_stall->setValue(NightSettings::DefaultStallSeconds);
    m_stall->setSuffix(WindowTexts::secondsSuffix());

    // As the check's dialog offers it, and kept the same way.
    m_cadRelease = new QComboBox;
    m_cadRelease->setObjectName(u"cmbVerzeCad"_s);
    m_cadRelease->addItem(WindowTexts::cadReleaseNotGiven());
    QStringList releases = DwgVersion::releaseNames();
    std::reverse(releases.begin(), releases.end());
    for (const QString &release : std::as_const(releases))
        m_cadRelease->addItem(release, release);
    if (const QString release = savedCadRelease(); !release.isEmpty())
        m_cadRelease->setCurrentIndex(m_cadRelease->findData(release));

    m_problem = new QLabel;
    m_problem->setObjectName(u"lblProblem"_s);
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->setStyleSheet(u"color: #a00000; font-weight: bold"_s);
    m_problem->hide();

    auto *form = new QFormLayout(m_settings);
    auto *programLabel = new QLabel(WindowTexts::cadProgramLabel());
    programLabel->setBuddy(m_program);
    form->addRow(programLabel, programRow);
    form->addRow(WindowTexts::runModeLabel(), modeRow);
    form->addRow(WindowTexts::argumentsLabel(), m_arguments);
    form->addRow(WindowTexts::workersLabel(), m_workers);
    form->addRow(WindowTexts::stallLabel(), m_stall);
    form->addRow(WindowTexts::cadReleaseLabel(), m_cadRelease);
    form->addRow(m_problem);
    return m_settings;
}

QWidget *NightRunDialog::buildProgress()
{
    m_progressPane = new QWidget;
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(u"pbPrubeh"_s);
    m_progressText = new QLabel;
    m_progressText->setTextFormat(Qt::PlainText);
    m_progressText->setObjectName(u"lblPrubeh"_s);
    m_failedOnly = new QCheckBox(WindowTexts::failedOnlyFilter());
    m_failedOnly->setObjectName(u"chkJenNepovedene"_s);
    connect(m_failedOnly, &QCheckBox::toggled, m_filter, &NightRunFilter::setFailedOnly);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progressText, 1);
    progressRow->addWidget(m_failedOnly);

    m_table = new QTableView;
    m_table->setObjectName(u"tblNocniBeh"_s);
    m_table->setModel(m_filter);
    m_table->setItemDelegate(new VisibleTextDelegate(m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    // A row a line: a long path keeps its folder's start and its own name.
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fixed widths by the font: sizing to contents measures every row.
    const QFontMetrics metrics = fontMetrics();
    QHeaderView *header = m_table->horizontalHeader();
    header->setStretchLastSection(true);
    header->resizeSection(NightRunModel::DrawingColumn, metrics.horizontalAdvance(u'x') * 45);
    header->resizeSection(NightRunModel::StateColumn, metrics.horizontalAdvance(u"PŘERUŠEN ČASEM"_s) + 16);
    header->resizeSection(NightRunModel::WorkerColumn, metrics.horizontalAdvance(u"Proces"_s) + 24);
    header->resizeSection(NightRunModel::TimeColumn, metrics.horizontalAdvance(u"00 min 00 s"_s) + 16);
    // The list's order until the user picks a column.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    connect(m_table, &QTableView::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!m_table->indexAt(at).isValid())
            return;
        QMenu menu(this);
        menu.setObjectName(u"mnuVykres"_s);
        menu.addAction(WindowTexts::outputButton(), this, &NightRunDialog::showOutput);
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });
    connect(m_table, &QTableView::activated, this, &NightRunDialog::showOutput);

    m_summary = new QLabel;
    m_summary->setObjectName(u"lblSouhrn"_s);
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(m_progressPane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progressBar);
    layout->addLayout(progressRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);
    return m_progressPane;
}

QWidget *NightRunDialog::buildButtons()
{
    auto *buttons = new QDialogButtonBox;
    const auto add = [buttons](const QString &text, const QString &name, QDialogButtonBox::ButtonRole role) {
        QPushButton *button = buttons->addButton(text, role);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    m_startButton = add(WindowTexts::startButton(), u"btnSpustit"_s, QDialogButtonBox::AcceptRole);
    m_stopButton = add(WindowTexts::stopButton(), u"btnZastavit"_s, QDialogButtonBox::ActionRole);
    m_outputButton = add(WindowTexts::outputButton(), u"btnVystup"_s, QDialogButtonBox::ActionRole);
    m_remainderButton = add(WindowTexts::remainderButton(), u"btnZbyle"_s, QDialogButtonBox::ActionRole);
    m_rerunButton = add(WindowTexts::rerunFailedButton(), u"btnZnovuNepovedene"_s, QDialogButtonBox::ActionRole);
    m_reportButton = add(WindowTexts::saveReportButton(), u"btnUlozitZpravu"_s, QDialogButtonBox::ActionRole);
    m_closeButton = add(WindowTexts::closeButton(), u"btnZavrit"_s, QDialogButtonBox::RejectRole);
    // Enter starts the night.
    m_startButton->setDefault(true);
    connect(m_startButton, &QPushButton::clicked, this, &NightRunDialog::start);
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        if (m_runner)
            m_runner->interrupt();
    });
    connect(m_outputButton, &QPushButton::clicked, this, &NightRunDialog::showOutput);
    connect(m_remainderButton, &QPushButton::clicked, this, &NightRunDialog::takeRemainder);
    connect(m_rerunButton, &QPushButton::clicked, this, &NightRunDialog::rerunFailed);
    connect(m_reportButton, &QPushButton::clicked, this, &NightRunDialog::saveReport);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

const NightPlan *NightRunDialog::plan() const
{
    return m_runner ? &m_runner->plan() : nullptr;
}

bool NightRunDialog::isRunning() const
{
    return m_running;
}

void NightRunDialog::chooseMode()
{
    m_arguments->setText(m_perDrawing->isChecked() ? CommandTemplate::ConsoleArguments.toString()
                                                   : CommandTemplate::ApplicationArguments.toString());
}

void NightRunDialog::browseProgram()
{
    const QString current = m_program->text();
    const QString chosen = m_chooseProgram
        ? m_chooseProgram(this, current)
        : QFileDialog::getOpenFileName(this, WindowTexts::programChooserTitle(),
                                       current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                       WindowTexts::programFileFilter());
    if (chosen.isEmpty())
        return;
    m_program->setText(QDir::toNativeSeparators(chosen));
    // A full application takes the whole script, the console one drawing.
    (CommandTemplate::isFullApplication(chosen) ? m_perShare : m_perDrawing)->setChecked(true);
    chooseMode();
}

void NightRunDialog::start()
{
    if (isRunning())
        return;
    startNight(m_entries);
}

void NightRunDialog::startNight(const QStringList &drawings)
{
    m_problem->hide();
    NightRequest request;
    request.program = QDir::fromNativeSeparators(m_program->text().trimmed());
    request.arguments = m_arguments->text();
    request.workers = m_workers->value();
    request.stallSeconds = m_stall->value();
    request.cadRelease = DwgVersion::ofRelease(m_cadRelease->currentData().toString());
    request.drawings = drawings;
    if (const SettingFault fault = saveCadRelease(m_cadRelease->currentData().toString());
        fault != SettingFault::None) {
        QMessageBox box(QMessageBox::Warning, WindowTexts::nightDialogTitle(),
                        WindowTexts::cadReleaseNotKept(fault, cadReleaseSettingPlace()), QMessageBox::Ok, this);
        holdToPlainText(box);
        box.exec();
    }
    const std::optional<Prepared> prepared = waitWithProgress(
        this,
        fixedWaitWindow(u"dlgNocniBehPriprava"_s, WindowTexts::preparingNightTitle(),
                        WindowTexts::preparingNight(drawings.size())),
        [request](std::stop_token) {
            Prepared prepared{prepareNight(request), {}, {}, {}};
            if (std::holds_alternative<NightPlan>(prepared.plan))
                writeScript(prepared);
            return prepared;
        });
    if (!prepared)
        return;
    if (const auto *refusal = std::get_if<NightRefusal>(&prepared->plan)) {
        m_problem->setText(WindowTexts::nightRefusal(*refusal));
        m_problem->show();
        return;
    }
    if (!prepared->script.ok()) {
        m_problem->setText(WindowTexts::nightScriptNotWritten(prepared->scriptName, prepared->script.error()));
        m_problem->show();
        return;
    }
    // What started is what the next night is offered.
    saveCadProgram({request.program, request.arguments});
    run(std::get<NightPlan>(prepared->plan), prepared->scriptName, prepared->scriptTime);
}

void NightRunDialog::resume(NightPlan plan)
{
    fillSettings(plan.settings);
    const QString scriptName = joinPath(plan.settings.runFolder, ScriptName);
    run(std::move(plan), scriptName, QFileInfo(scriptName).lastModified());
}

void NightRunDialog::fillSettings(const NightSettings &settings)
{
    m_program->setText(QDir::toNativeSeparators(settings.command.program()));
    m_arguments->setText(argumentsText(settings.command.arguments()));
    (settings.command.mode() == CommandTemplate::Mode::PerDrawing ? m_perDrawing : m_perShare)->setChecked(true);
    m_workers->setValue(settings.workers);
    m_stall->setValue(settings.stallSeconds);
    const int release = settings.cadRelease ? m_cadRelease->findData(settings.cadRelease->release()) : 0;
    m_cadRelease->setCurrentIndex(std::max(release, 0));
}

void NightRunDialog::run(NightPlan plan, const QString &scriptName, const QDateTime &scriptTime)
{
    m_model->setPlan(nullptr);
    m_runner = std::make_unique<NightRunner>(std::move(plan));
    m_scriptName = scriptName;
    m_scriptTime = scriptTime;
    const NightPlan &night = m_runner->plan();
    connect(m_runner.get(), &NightRunner::drawingStarted, this, [this](qsizetype row) {
        m_model->refreshRow(row);
        showProgress();
    });
    connect(m_runner.get(), &NightRunner::drawingFinished, this, [this](qsizetype row) {
        m_model->refreshRow(row);
        showProgress();
    });
    connect(m_runner.get(), &NightRunner::finished, this, &NightRunDialog::nightEnded);
    m_doneBefore = std::count_if(night.drawings.cbegin(), night.drawings.cend(),
                                 [](const NightRecord &drawing) { return drawing.isFinal(); });
    m_model->setPlan(&night);
    // A new night keeps the order the user chose; none, the list's.
    const QHeaderView *header = m_table->horizontalHeader();
    m_filter->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    if (const std::optional<NightRefusal> refusal = m_runner->start()) {
        m_model->setPlan(nullptr);
        m_runner.reset();
        m_problem->setText(WindowTexts::nightRefusal(*refusal));
        m_problem->show();
        return;
    }
    m_running = true;
    saveUnfinishedNightJournal(night.settings.journal);
    m_clock.start();
    m_ticker.start();
    m_summary->clear();
    setPhase(false);
    showProgress();
}

void NightRunDialog::showProgress()
{
    if (!m_runner)
        return;
    const NightPlan &night = m_runner->plan();
    const qsizetype total = night.drawings.size();
    qsizetype done = 0;
    qsizetype failed = 0;
    for (const NightRecord &drawing : night.drawings) {
        done += drawing.isFinal();
        failed += drawing.failed();
    }
    std::optional<qint64> left;
    if (done > m_doneBefore && m_clock.isValid())
        left = m_clock.elapsed() * (total - done) / (done - m_doneBefore);
    m_progressBar->setRange(0, int(total));
    m_progressBar->setValue(int(done));
    m_progressText->setText(WindowTexts::nightProgress(done, total, failed, left));
}

void NightRunDialog::nightEnded()
{
    m_running = false;
    m_ticker.stop();
    saveUnfinishedNightJournal(QString());
    m_model->refreshTimes();
    showProgress();
    setPhase(false);
    showSummary();
    emit ended();
    if (m_closeWhenEnded) {
        m_closeWhenEnded = false;
        close();
    }
}

void NightRunDialog::showSummary()
{
    const NightPlan night = m_runner->plan();
    QStringList entries;
    for (const NightRecord &drawing : night.drawings) {
        if (fitsAScript(drawing))
            entries.append(drawing.path);
    }
    QStringList lines;
    if (m_runner->isInterrupted())
        lines.append(WindowTexts::nightInterrupted());
    if (!m_runner->journalError().ok())
        lines.append(WindowTexts::nightJournalFailed(m_runner->journalError()));
    const QDateTime start = m_scriptTime.isValid() ? m_scriptTime : QDateTime::fromMSecsSinceEpoch(night.started);
    const QString reportName = joinPath(night.settings.runFolder, ReportName);
    // Traced as "Výsledek běhu…" traces the script's drawings, so that it
    // tells the same later on.
    runThenCall(
        this,
        [night, entries, start, reportName] {
            const QByteArray bytes = nightReportBytes(night);
            Summary summary{RunOutcome(entries, traceDrawings(entries), start),
                            saveContent(reportName, [&bytes](QIODevice *device) {
                                return device->write(bytes) == bytes.size();
                            })};
            return summary;
        },
        [this, lines, night, reportName](Summary summary) mutable {
            lines.prepend(WindowTexts::outcomeSummary(summary.outcome));
            if (!summary.report.ok())
                lines.append(WindowTexts::reportNotSaved(reportName, summary.report.error()));
            lines.append(WindowTexts::nightFolder(night.settings.runFolder));
            m_summary->setText(lines.join(u'\n'));
        });
}

QStringList NightRunDialog::failedDrawings() const
{
    QStringList failed;
    if (!m_runner)
        return failed;
    for (const NightRecord &drawing : m_runner->plan().drawings) {
        if (drawing.failed())
            failed.append(drawing.path);
    }
    return failed;
}

void NightRunDialog::takeRemainder()
{
    emit remainderChosen(failedDrawings());
}

void NightRunDialog::rerunFailed()
{
    const QStringList failed = failedDrawings();
    if (!failed.isEmpty() && !isRunning())
        startNight(failed);
}

void NightRunDialog::saveReport()
{
    if (!m_runner)
        return;
    const QString fileName =
        m_chooseSaveFile(this, m_runner->plan().settings.runFolder, WindowTexts::defaultReportName());
    if (fileName.isEmpty())
        return;
    const QByteArray bytes = nightReportBytes(m_runner->plan());
    const std::optional<OsResult<>> saved = waitWithProgress(
        this,
        fixedWaitWindow(u"dlgUkladaniZpravy"_s, WindowTexts::saveProgressTitle(),
                        WindowTexts::saveProgress(QDir::toNativeSeparators(fileName))),
        [fileName, bytes](std::stop_token) {
            return saveContent(fileName,
                               [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); });
        });
    if (saved && !saved->ok()) {
        QMessageBox box(QMessageBox::Warning, WindowTexts::nightDialogTitle(),
                        WindowTexts::reportNotSaved(fileName, saved->error()), QMessageBox::Ok, this);
        holdToPlainText(box);
        box.exec();
    }
}

void NightRunDialog::showOutput()
{
    const QModelIndex current = m_table->currentIndex();
    if (!m_runner || !current.isValid())
        return;
    const NightRecord drawing = m_runner->plan().drawings.at(m_filter->mapToSource(current).row());
    auto *view = new QDialog(this);
    view->setObjectName(u"dlgVystupVykresu"_s);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(WindowTexts::outputTitle(drawing.path));
    auto *text = new QPlainTextEdit;
    text->setObjectName(u"txtVystup"_s);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(drawing.lastLines.isEmpty() ? WindowTexts::noOutput() : drawing.lastLines.join(u'\n'));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(WindowTexts::closeButton());
    connect(buttons, &QDialogButtonBox::rejected, view, &QDialog::reject);
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    view->resize(fontMetrics().horizontalAdvance(u'x') * 100, fontMetrics().height() * 30);
    // The whole output, once read: the last lines show meanwhile.
    if (!drawing.outputFile.isEmpty()) {
        const QString fileName = drawing.outputFile;
        runThenCall(
            text,
            [fileName] {
                QFile file(fileName);
                if (!file.open(QIODevice::ReadOnly))
                    return QString();
                if (file.size() > ShownOutputBytes)
                    file.seek(file.size() - ShownOutputBytes);
                return QString::fromUtf8(file.readAll());
            },
            [text](const QString &whole) {
                if (!whole.isEmpty())
                    text->setPlainText(whole);
            });
    }
    view->show();
}

bool NightRunDialog::askToStop()
{
    if (!isRunning())
        return false;
    const NightPlan &night = m_runner->plan();
    QMessageBox box(QMessageBox::Question, WindowTexts::stillRunningTitle(),
                    WindowTexts::stillRunning(night.count(State::Running), night.count(State::Waiting)),
                    QMessageBox::NoButton, this);
    box.setObjectName(u"dlgBehBezi"_s);
    QPushButton *stop = box.addButton(WindowTexts::stopNightButton(), QMessageBox::DestructiveRole);
    stop->setObjectName(u"btnZastavitBeh"_s);
    QPushButton *keep = box.addButton(WindowTexts::keepRunningButton(), QMessageBox::RejectRole);
    keep->setObjectName(u"btnNechatBezet"_s);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    holdToPlainText(box);
    box.exec();
    // The night may have ended while the box was up.
    if (box.clickedButton() != stop || !isRunning())
        return false;
    m_runner->interrupt();
    return true;
}

void NightRunDialog::closeEvent(QCloseEvent *event)
{
    if (isRunning()) {
        event->ignore();
        if (askToStop())
            m_closeWhenEnded = true;
        return;
    }
    QDialog::closeEvent(event);
}

void NightRunDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape closes only a dialog with nothing running: a night is stopped
    // by "Zastavit" or the close box, which asks.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isRunning()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NightRunDialog::setPhase(bool settingUp)
{
    const bool running = isRunning();
    const bool ended = m_runner && !running;
    m_settings->setEnabled(!running);
    m_progressPane->setVisible(!settingUp);
    m_startButton->setVisible(!running);
    m_startButton->setEnabled(!running);
    m_stopButton->setVisible(running);
    m_outputButton->setVisible(!settingUp);
    const bool anyFailed = ended && !failedDrawings().isEmpty();
    m_remainderButton->setVisible(ended);
    m_remainderButton->setEnabled(anyFailed);
    m_rerunButton->setVisible(ended);
    m_rerunButton->setEnabled(anyFailed);
    m_reportButton->setVisible(ended);
    // Enter starts a night only before one: after it, it closes.
    m_startButton->setDefault(!m_runner);
    m_closeButton->setDefault(ended);
    if (running)
        m_table->setFocus();
}
