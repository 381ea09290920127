#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringView>

// The names a folder read hands over on POSIX, decoded one after another
// into one buffer whose memory serves every name: an entry that isn't kept
// costs no string of its own. Each name comes out as Qt's file-name decoding
// (QFile::decodeName) gives it, except that a byte-order mark at the start is
// kept: dropped, the entry would name a file that isn't there.
class FileNameDecoder final
{
public:
    // name's characters, valid until the next call. Names are nearly always
    // valid UTF-8, Qt's file-name encoding on Unix, and mostly ASCII: they
    // are decoded here, sixteen ASCII bytes at a time where the compiler
    // targets SSE2 (every x86-64), at a fraction of the cost of Qt's
    // converter for every entry of a large folder. Any byte outside valid
    // UTF-8 leaves the whole name to Qt's decoder. Gives what decodePlain
    // gives for every name.
    QStringView decode(const char *name);

    // The plain path: Qt's decoder for every name, stateless, in the
    // system's encoding, with a byte-order mark at the start converted like
    // any other character. What decode must give.
    QStringView decodePlain(const char *name);

private:
    QStringDecoder m_decoder{QStringConverter::System,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QString m_buffer;
};
