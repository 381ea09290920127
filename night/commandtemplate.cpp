#include "night/commandtemplate.h"

#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

std::optional<QStringList> CommandTemplate::splitArguments(QStringView text)
{
    QStringList arguments;
    QString current;
    // An argument has begun: "" is one, empty.
    bool inArgument = false;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArgument)
                arguments.append(std::exchange(current, QString()));
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList CommandTemplate::knownApplications()
{
    // The full applications of the CAD family that run a script given with
    // /b and then wait for their user.
    return {u"acad"_s, u"acadlt"_s, u"bricscad"_s, u"zwcad"_s, u"gcad"_s, u"progecad"_s, u"icad"_s};
}

bool CommandTemplate::isFullApplication(const QString &program)
{
    QString name = QFileInfo(QString(program).replace(u'\\', u'/')).fileName().toLower();
    if (name.endsWith(u".exe"_s))
        name.chop(4);
    return knownApplications().contains(name);
}

QString CommandTemplate::defaultArguments(const QString &program)
{
    return (isFullApplication(program) ? ApplicationArguments : ConsoleArguments).toString();
}

std::variant<CommandTemplate, CommandTemplate::Refusal> CommandTemplate::make(const QString &program,
                                                                              const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        for (const QStringView placeholder : {Drawing, Script, Worker}) {
            if (argument != placeholder && argument.contains(placeholder))
                return Refusal{Fault::PlaceholderInArgument, argument};
        }
    }
    if (!arguments.contains(Drawing) && !arguments.contains(Script))
        return Refusal{Fault::NoPlaceholder, QString()};
    CommandTemplate result;
    result.m_program = program;
    result.m_arguments = arguments;
    return result;
}

std::variant<CommandTemplate, CommandTemplate::Refusal> CommandTemplate::fromText(const QString &program,
                                                                                  QStringView arguments)
{
    const std::optional<QStringList> split = splitArguments(arguments);
    if (!split)
        return Refusal{Fault::UnclosedQuote, QString()};
    return make(program, *split);
}

QStringList CommandTemplate::argumentsFor(const QString &drawing, const QString &script, int worker) const
{
    QStringList result;
    result.reserve(m_arguments.size());
    for (const QString &argument : m_arguments) {
        if (argument == Drawing)
            result.append(drawing);
        else if (argument == Script)
            result.append(script);
        else if (argument == Worker)
            result.append(QString::number(worker));
        else
            result.append(argument);
    }
    return result;
}
