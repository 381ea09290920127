#include "script/scriptwriter_p.h"

#include "script/utf8writer.h"

// Qt's file names are UTF-8 on Unix. Its encoder writes a surrogate without
// its partner as a replacement character, and its decoder drops a byte-order
// mark that starts the bytes: those are the only texts that don't come back.
bool FileNameEncoding::roundTrips(const QString &path, const PathContent &content)
{
    if (path.startsWith(QChar(0xFEFF)))
        return false;
    if (!content.surrogates)
        return true;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!path.at(i).isSurrogate())
            continue;
        if (!path.at(i).isHighSurrogate() || i + 1 == path.size() || !path.at(i + 1).isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}

qsizetype FileNameEncoding::requiredSpace(qsizetype units) const
{
    return 3 * units;
}

char *FileNameEncoding::write(const QString &path, char *out)
{
    return writeUtf8(path, out);
}
