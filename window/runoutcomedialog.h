#pragma once

#include "drawings/runoutcome.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class RunOutcomeModel;

// Shows what the night's run did with the drawings of a script: a summary
// (RunOutcome), the run's start, and a table of every drawing with its state
// and modification time that sorts by any column (it starts in the script's
// order). Changing the start tells the same drawings again, without reading
// the disk once more: a script saved at noon and run in the evening would
// otherwise count the afternoon's own saves. "Zbylé do seznamu" closes it
// accepted: the caller then makes outcome().remainder() the drawing list.
// Modal.
class RunOutcomeDialog final : public QDialog
{
    Q_OBJECT

public:
    // scriptName is the file the outcome's drawings come from.
    RunOutcomeDialog(const QString &scriptName, RunOutcome outcome, QWidget *parent = nullptr);

    // Told against the start the dialog shows.
    const RunOutcome &outcome() const;

private:
    void restart(const QDateTime &start);
    void showOutcome();

    RunOutcomeModel *m_model = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_remainderButton = nullptr;
};
