#include "script/scriptwriter_p.h"

namespace {

// Plain ASCII is the same in every file-system encoding: copied byte for
// byte, in a loop the compiler turns into vector operations.
char *writeAscii(QStringView path, char *out)
{
    const char16_t *units = path.utf16();
    for (qsizetype i = 0; i < path.size(); ++i)
        out[i] = char(units[i]);
    return out + path.size();
}

} // namespace

bool FileNameEncoding::roundTrips(const QString &path, const PathContent &)
{
    m_bytes.resize(m_encode.requiredSpace(path.size()));
    const QByteArrayView bytes(m_bytes.constData(), m_encode.appendToBuffer(m_bytes.data(), path));
    m_text.resize(m_decode.requiredSpace(bytes.size()));
    return QStringView(m_text.constData(), m_decode.appendToBuffer(m_text.data(), bytes)) == path;
}

qsizetype FileNameEncoding::requiredSpace(qsizetype units) const
{
    return m_encode.requiredSpace(units);
}

char *FileNameEncoding::write(const QString &path, char *out)
{
    return pathContent(path).ascii ? writeAscii(path, out) : m_encode.appendToBuffer(out, path);
}
