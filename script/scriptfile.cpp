#include "script/scriptfile.h"

#include "script/scriptfile_p.h"
#include "script/scriptwriter.h"

#include <QRandomGenerator>

// What every system's save shares; the calls to the system are its own
// (scriptfile_p.h).

namespace {

ContentWriter scriptWriter(const QStringList &entries)
{
    return [&entries](QIODevice *device) { return writeScript(entries, device); };
}

} // namespace

OsResult<> saveContent(const QString &fileName, const ContentWriter &write)
{
    return {saveFile(fileName, write), fileName};
}

OsResult<> saveScript(const QString &fileName, const QStringList &entries)
{
    return saveContent(fileName, scriptWriter(entries));
}

OsResult<> printScript(const QStringList &entries)
{
    return {writeStandardOutput(scriptWriter(entries)), QString()};
}

int createUnderFreshName(const std::function<int(const QByteArray &suffix)> &create, int nameTaken)
{
    // Random rather than counted, so that saves running side by side don't
    // race for the same names; a hundred taken in a row is no longer chance.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray suffix =
            QByteArray::number(QRandomGenerator::global()->generate() % 0x1000000, 16).rightJustified(6, '0');
        const int error = create(suffix);
        if (error != nameTaken)
            return error;
    }
    return nameTaken;
}
