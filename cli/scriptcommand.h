#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// tarvolin-script [--sort] [-o FILE] [PATH...]: the cleaning script for
// drawings named on the command line, with the window's own list rules, folder
// scan, writer and save.
class ScriptCommand final
{
public:
    // Exit status: 0 written, 1 refused or not written, 2 usage error.
    int run(const QStringList &arguments);

private:
    // The usage error's text, or nothing when the arguments were understood.
    std::optional<QString> parse(const QStringList &arguments);
    QStringList drawings() const;

    bool m_sorted = false;
    std::optional<QString> m_output;
    QStringList m_paths;
    QString m_help;
    bool m_helpWanted = false;
};
