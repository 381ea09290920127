#include "window/startoptions.h"

#include "script/visibletext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

enum ExitStatus { Done = 0, Failed = 1, UsageError = 2 };

constexpr char ProgramName[] = "tarvolin";

const QString Description = u"Collects drawings and writes CISTI.scr, a CAD script that opens,\n"
                            "zooms, purges, saves and closes each of them. Starts the browser\n"
                            "in FOLDER, or in the current folder."_s;

QString helpText()
{
    return u"Usage: tarvolin [options] [FOLDER]\n"_s + Description
        + u"\n\nOptions:\n"
          "  -h, --help     Show this help and exit.\n"
          "  -v, --version  Show the version and exit.\n\n"
          "Arguments:\n"
          "  FOLDER         The folder the browser starts in.\n"_s;
}

int print(const QString &text, std::FILE *stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size())
        && std::fflush(stream) == 0;
    return written ? Done : Failed;
}

// text names what the user typed as it came, a folder or an option: its
// control characters are made visible here, as the command line's are.
int usageError(const QString &text)
{
    print(QString::fromLatin1(ProgramName) + u": "_s + visibleText(text)
              + u"\nTry 'tarvolin --help' for more information.\n"_s,
          stderr);
    return UsageError;
}

} // namespace

namespace {

// What the guard needs when Qt's fatal message comes.
QStringList g_startArguments;
QtMessageHandler g_previousHandler = nullptr;

void endWithoutDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        g_previousHandler(type, context, message);
        return;
    }
    // Qt's own text here speaks of reinstalling; what is missing is a display.
    const StartOptions options(g_startArguments);
    if (const std::optional<int> exitCode = options.exitCode())
        std::_Exit(*exitCode);
    print(QString::fromLatin1(ProgramName)
              + u": cannot open the window: no display could be reached (is DISPLAY or "
                "WAYLAND_DISPLAY set?). The window needs a desktop session; tarvolin-script "
                "writes the script without one.\n"_s,
          stderr);
    std::_Exit(StartOptions::NoDisplay);
}

} // namespace

StartOptions::PlatformStartGuard::PlatformStartGuard(int argc, char *argv[])
{
    g_startArguments.clear();
    for (int i = 0; i < argc; ++i)
        g_startArguments.append(QString::fromLocal8Bit(argv[i]));
    g_previousHandler = qInstallMessageHandler(endWithoutDisplay);
}

StartOptions::PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(g_previousHandler);
    g_startArguments.clear();
}

std::optional<int> StartOptions::answerInformation(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            break;
        if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0)
            return print(helpText(), stdout);
        if (std::strcmp(argument, "-v") == 0 || std::strcmp(argument, "--version") == 0)
            return print(QString::fromLatin1(ProgramName) + u' ' + QStringLiteral(TARVOLIN_VERSION) + u'\n',
                         stdout);
    }
    return std::nullopt;
}

StartOptions::StartOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringList{u"h"_s, u"help"_s}));
    parser.addOption(QCommandLineOption(QStringList{u"v"_s, u"version"_s}));
    if (!parser.parse(arguments)) {
        m_exitCode = usageError(parser.errorText());
        return;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        m_exitCode = usageError(u"only one FOLDER can be given"_s);
        return;
    }
    if (folders.isEmpty())
        return;
    const QFileInfo folder(folders.first());
    if (!folder.isDir()) {
        m_exitCode = usageError(u"'%1' %2"_s.arg(folders.first(), folder.exists() ? u"is not a folder"_s
                                                                                 : u"does not exist"_s));
        return;
    }
    m_folder = folder.absoluteFilePath();
}

QString StartOptions::startFolder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    // A deleted working folder has no path to ask for.
    const QString current = QDir::currentPath();
    return !current.isEmpty() && QFileInfo(current).isDir() ? current : QDir::homePath();
}
