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

    // The status when no window system could be reached (no display).
    static constexpr int NoDisplay = 3;
    // Until the returned guard is gone, Qt's failing to reach a window
    // system (DISPLAY unset, the X server gone), which Qt ends with abort(),
    // ends the program with NoDisplay and a line saying it needs one; a
    // command line that StartOptions refuses is reported first, with its own
    // status, as it would be with a display. Made just before the
    // application object, dropped right after it; argv as main() got it.
    class PlatformStartGuard final
    {
    public:
        PlatformStartGuard(int argc, char *argv[]);
        ~PlatformStartGuard();
        PlatformStartGuard(const PlatformStartGuard &) = delete;
        PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;
    };

private:
    std::optional<int> m_exitCode;
    QString m_folder;
};
