#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// --split N and --per-script K: the script written as several complete
// scripts named after -o's FILE (script/scriptparts.h), for N CAD seats
// sharing one night, or for a CAD application restarted every K drawings
// because its memory grows. A part that can't be written stops the writing;
// a part left over from an earlier run with more parts is removed when this
// program wrote it, and named either way.
class SplitWriting final
{
public:
    SplitWriting();

    // Adds both options to parser, for its help too.
    void addOptions(QCommandLineParser &parser) const;
    // Takes the options from parser once it has parsed the arguments;
    // output is -o's value (empty without -o), writesScript false under
    // --check-only. The usage error's text, or nothing.
    std::optional<QString> take(const QCommandLineParser &parser, const QString &output,
                                bool writesScript);
    // Whether the script is to be written in parts.
    bool isWanted() const { return m_number > 0; }
    // The option that asked for parts, as a usage error of another mode
    // names it; only when isWanted().
    QString optionName() const;

    struct Outcome
    {
        // What the user must be told, one message each, in order, without
        // the program's name: why no part or not every part was written,
        // each part left over from an earlier run.
        QStringList messages;
        // Not every part written, or a leftover part that stays though it
        // should have gone.
        bool failed = false;
    };
    // Writes entries, which scriptRefusals passed, in parts named after
    // target. Success says nothing but what was done to leftover parts.
    Outcome write(const QString &target, const QStringList &entries) const;

private:
    QCommandLineOption m_splitOption;
    QCommandLineOption m_perScriptOption;
    // --split: m_number scripts; --per-script: m_number drawings a script.
    bool m_balanced = false;
    // 0 when neither option was given.
    qsizetype m_number = 0;
};
