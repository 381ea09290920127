#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The window program's command line: tarvolin [--help] [--version] [FOLDER].
class StartOptions final
{
public:
    // Help and version are answered before any window system is reached, so
    // they work without a display: the status to end with once answered.
    static std::optional<int> answerInformation(int argc, char *argv[]);

    // The arguments left once the GUI application took its own. A FOLDER
    // that is no folder, or more than one, is reported on standard error.
    explicit StartOptions(const QStringList &arguments);

    // Set when the program must end at once with this status.
    std::optional<int> exitCode() const { return m_exitCode; }
    // Where the browser starts: FOLDER, else the current folder, else (the
    // current folder was deleted under the program) the home folder.
    QString startFolder() const;

private:
    std::optional<int> m_exitCode;
    QString m_folder;
};
