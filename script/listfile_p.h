#pragma once

#include "script/listencoding.h"
#include "script/listfile.h"
#include "script/listreader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

#include <optional>
#include <utility>

// The system's half of loading a list: listfile_posix.cpp or
// listfile_win.cpp, chosen in CMake, holding only the calls that open and
// read the file. What is done with the bytes is the same on every system
// and stands once, here.

// Reads the content block by block into a ListReader, which takes each line
// as it completes: the content itself is never held, so its size doesn't
// matter, and a refusal ends the read at once, which is how an endless input
// (a device, a pipe from a program that never stops) ends. readBlock(buffer,
// size, error) gives the bytes it read, 0 at the end, or -1 with the
// system's code in error. path: what the result concerns; fallback: the
// encoding a list that is not UTF-8 is read in (ListReader).
//
// A content that starts with UTF-16's byte-order mark (what PowerShell 5.1's
// ">" and Notepad's "Unicode" write) is UTF-16: it goes to the reader as the
// UTF-8 it reads, block by block, a character cut between two blocks
// joined. What is no UTF-16 (half a surrogate pair, which Qt's decoder lets
// pass) goes as a NUL, which the reader refuses as binary data at its line.
// Turns each half of a surrogate pair without its other half into a NUL.
inline void markUnpairedSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar(u'\0');
    }
}

template <typename ReadBlock>
OsResult<LoadedList> readList(ReadBlock readBlock, const QString &path,
                              std::optional<ListEncoding> fallback = systemListEncoding())
{
    constexpr qsizetype Block = 64 * 1024;
    QByteArray buffer(Block, Qt::Uninitialized);
    ListReader reader(std::move(fallback));
    std::optional<QStringDecoder> utf16;
    // The first bytes, until there are two to tell UTF-16 by.
    QByteArray start;
    bool decided = false;
    QByteArray transcoded;
    QChar pendingHigh;
    for (;;) {
        int error = 0;
        const qint64 got = readBlock(buffer.data(), Block, error);
        if (got < 0)
            return {LoadedList(), error, path};
        QByteArrayView bytes(buffer.constData(), qsizetype(got));
        if (!decided) {
            start.append(bytes);
            if (start.size() < 2 && got > 0)
                continue;
            decided = true;
            if (start.startsWith("\xff\xfe"))
                utf16.emplace(QStringConverter::Utf16LE);
            else if (start.startsWith("\xfe\xff"))
                utf16.emplace(QStringConverter::Utf16BE);
            bytes = start;
        }
        if (utf16 && (!bytes.isEmpty() || !pendingHigh.isNull())) {
            QString text = (*utf16)(bytes);
            if (!pendingHigh.isNull())
                text.prepend(std::exchange(pendingHigh, QChar()));
            // A pair may be cut between two blocks.
            if (got > 0 && !text.isEmpty() && text.back().isHighSurrogate()) {
                pendingHigh = text.back();
                text.chop(1);
            }
            markUnpairedSurrogates(text);
            transcoded = text.toUtf8();
            bytes = transcoded;
        }
        bool taken = bytes.isEmpty() || reader.feed(bytes);
        if (taken && got == 0)
            taken = reader.finish();
        if (!taken)
            return {LoadedList{{}, reader.refusal(), QString()}, 0, path};
        if (got == 0)
            return {LoadedList{reader.paths(), std::nullopt, reader.encodingUsed()}, 0, path};
    }
}
