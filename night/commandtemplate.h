#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

// How the runner starts the CAD program: the program and its arguments, in
// which {drawing}, {script} and {worker} stand for what each job gets. A
// placeholder is a whole argument and is replaced by one argument, whatever
// the value holds: the program is started directly, never through a shell,
// so a drawing's name can't add, split or quote arguments.
class CommandTemplate final
{
public:
    enum class Mode {
        // {drawing} among the arguments: one process per drawing (a CAD
        // console that opens the drawing itself), given the drawing's
        // script.
        PerDrawing,
        // No {drawing}: one process per share of the drawings, given a
        // whole cleaning script that opens each in turn (a full CAD
        // application, which stays open after the script).
        PerShare,
    };

    // Why arguments can't make a template.
    enum class Fault {
        // A double quote that is never closed.
        UnclosedQuote,
        // A placeholder inside a longer argument ("--in={drawing}"): it
        // would have to be pasted into text, and is taken nowhere.
        PlaceholderInArgument,
        // Neither {drawing} nor {script}: the program would be told nothing
        // of the night.
        NoPlaceholder,
    };
    struct Refusal
    {
        Fault fault = Fault::NoPlaceholder;
        // PlaceholderInArgument: the argument.
        QString argument;
    };

    static constexpr QStringView Drawing = u"{drawing}";
    static constexpr QStringView Script = u"{script}";
    static constexpr QStringView Worker = u"{worker}";

    // Splits text into arguments at blanks (spaces and tabs) outside double
    // quotes; the quotes themselves are dropped, "" gives an empty argument.
    // None for an unclosed quote.
    static std::optional<QStringList> splitArguments(QStringView text);

    // Whether program's file name (without its folder and any ".exe", in
    // any letter case) is one of the full CAD applications that take a
    // script with /b and stay open after it (knownApplications()).
    static bool isFullApplication(const QString &program);
    // Those names.
    static QStringList knownApplications();
    // The arguments a program gets without --cad-args: the per-share ones
    // for a full application, else the per-drawing ones of the console.
    static QString defaultArguments(const QString &program);
    static constexpr QStringView ConsoleArguments = u"/i {drawing} /s {script} /l en-US";
    static constexpr QStringView ApplicationArguments = u"/nologo /b {script}";

    // The template of program with arguments already split, or why not.
    static std::variant<CommandTemplate, Refusal> make(const QString &program, const QStringList &arguments);
    // The same from the arguments as one text (splitArguments).
    static std::variant<CommandTemplate, Refusal> fromText(const QString &program, QStringView arguments);

    const QString &program() const { return m_program; }
    const QStringList &arguments() const { return m_arguments; }
    Mode mode() const { return m_arguments.contains(Drawing) ? Mode::PerDrawing : Mode::PerShare; }

    // The arguments of one job: each placeholder replaced by its value;
    // drawing is empty for a share's job.
    QStringList argumentsFor(const QString &drawing, const QString &script, int worker) const;

private:
    QString m_program;
    QStringList m_arguments;
};
