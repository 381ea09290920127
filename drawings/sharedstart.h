#pragma once

#include <QStringList>
#include <QStringView>

#include <algorithm>

// How many leading UTF-16 units every text shares, as they stand (the
// folder, in a list of paths in one folder).
inline qsizetype sharedStart(const QStringList &texts)
{
    if (texts.isEmpty())
        return 0;
    QStringView shared = texts.first();
    for (const QString &text : texts) {
        const auto mismatch = std::mismatch(shared.cbegin(), shared.cend(), text.cbegin(), text.cend());
        shared = shared.first(mismatch.first - shared.cbegin());
    }
    return shared.size();
}
