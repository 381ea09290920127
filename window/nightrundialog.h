#pragma once

#include "night/nightplan.h"
#include "window/savefilechooser.h"

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class NightRunFilter;
class NightRunModel;
class NightRunner;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

// "Seznam" > "Spustit noční běh…": the night of the drawing list run by
// NightRunner on the window's event loop, so the window and this dialog
// answer all the while. Not modal: the user may go on with the list
// meanwhile; the night runs the drawings it was started with.
//
// Before the night: the CAD program (kept in the user's settings), the way
// it runs with its arguments, the side-by-side processes, the stall time and
// the CAD release for the check; why a night can't start is said here, and
// nothing starts. While it runs: the progress, a live table of every
// drawing, a drawing's output, "Zastavit". At the end: the summary as
// "Výsledek běhu…" words it for the script the night left in its folder
// (so that opened later it tells the same), the drawings left for the list,
// the failed ones run again, the report saved.
class NightRunDialog final : public QDialog
{
    Q_OBJECT

public:
    // A new night of entries.
    NightRunDialog(const QStringList &entries, QWidget *parent = nullptr);
    // Kills every tree still running, at once (NightRunner).
    ~NightRunDialog() override;

    // Goes on with a night cut off, read from its journal: it starts at once.
    void resume(NightPlan plan);

    bool isRunning() const;
    // While a night runs, asks whether to stop it; true when the user chose
    // to stop (the night is being stopped: ended() follows).
    bool askToStop();

    // Answers "Uložit zprávu…"; until set, the platform's save dialog.
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    // Answers "Procházet…"; until set, the platform's open dialog.
    using ProgramChooser = std::function<QString(QWidget *parent, const QString &current)>;
    void setProgramChooser(ProgramChooser chooser) { m_chooseProgram = std::move(chooser); }

    // The night shown, or nullptr before one started.
    const NightPlan *plan() const;

signals:
    // The night's runner is gone: the night ended, stopped or not.
    void ended();
    // "Zbylé do seznamu": the drawings the night did not save, in the
    // list's order.
    void remainderChosen(const QStringList &drawings);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildSettings();
    QWidget *buildProgress();
    QWidget *buildButtons();
    void chooseMode();
    void browseProgram();
    void start();
    void startNight(const QStringList &drawings);
    void run(NightPlan plan, const QString &scriptName, const QDateTime &scriptTime);
    void showProgress();
    void nightEnded();
    void showSummary();
    void showOutput();
    void takeRemainder();
    void rerunFailed();
    void saveReport();
    void fillSettings(const NightSettings &settings);
    void setPhase(bool settingUp);
    QStringList failedDrawings() const;

    QStringList m_entries;
    std::unique_ptr<NightRunner> m_runner;
    // The script of the night's drawings in its folder, and its time: the
    // start "Výsledek běhu…" tells that script against.
    QString m_scriptName;
    QDateTime m_scriptTime;
    QElapsedTimer m_clock;
    qsizetype m_doneBefore = 0;
    QTimer m_ticker;
    bool m_running = false;
    bool m_closeWhenEnded = false;
    SaveFileChooser m_chooseSaveFile = chooseSaveFileName;
    ProgramChooser m_chooseProgram;

    NightRunModel *m_model = nullptr;
    NightRunFilter *m_filter = nullptr;
    QGroupBox *m_settings = nullptr;
    QLineEdit *m_program = nullptr;
    QPushButton *m_browse = nullptr;
    QRadioButton *m_perDrawing = nullptr;
    QRadioButton *m_perShare = nullptr;
    QLineEdit *m_arguments = nullptr;
    QSpinBox *m_workers = nullptr;
    QSpinBox *m_stall = nullptr;
    QComboBox *m_cadRelease = nullptr;
    QLabel *m_problem = nullptr;
    QWidget *m_progressPane = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressText = nullptr;
    QCheckBox *m_failedOnly = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_outputButton = nullptr;
    QPushButton *m_remainderButton = nullptr;
    QPushButton *m_rerunButton = nullptr;
    QPushButton *m_reportButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
