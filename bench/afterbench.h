#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Row 12: `tarvolin-script --after SCRIPT` the morning after a run over a
// folder's drawings, against tarvolin-bare-after, a plain C++ process of the
// same system calls, both on the same script and drawings.
class AfterBench final
{
public:
    // Writes the script of entries to scriptPath and leaves the traces of a
    // run that stopped: the first three fifths of the drawings saved after
    // the script's time, the rest before it.
    AfterBench(QString scriptPath, const QStringList &entries);
    ~AfterBench();

    AfterBench(const AfterBench &) = delete;
    AfterBench &operator=(const AfterBench &) = delete;

    bool isValid() const { return m_valid; }
    // Runs the command and its baseline once each under environment and
    // adds their times; false, with the reason in failure, when either
    // didn't tell what the traces say.
    bool measure(const QProcessEnvironment &environment, double &seconds, double &bareSeconds,
                 QString &failure) const;

private:
    QString m_scriptPath;
    qsizetype m_entries = 0;
    qsizetype m_saved = 0;
    bool m_valid = false;
};
