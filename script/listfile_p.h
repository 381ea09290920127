#pragma once

#include "script/listencoding.h"
#include "script/listfile.h"
#include "script/listreader.h"

#include <QByteArray>
#include <QByteArrayView>

// The system's half of loading a list: listfile_posix.cpp or
// listfile_win.cpp, chosen in CMake, holding only the calls that open and
// read the file. What is done with the bytes is the same on every system
// and stands once, here.

// Reads the content block by block into a ListReader, which takes each line
// as it completes: the content itself is never held, so its size doesn't
// matter, and a refusal ends the read at once, which is how an endless input
// (a device, a pipe from a program that never stops) ends. readBlock(buffer,
// size, error) gives the bytes it read, 0 at the end, or -1 with the
// system's code in error. path: what the result concerns.
template <typename ReadBlock>
OsResult<LoadedList> readList(ReadBlock readBlock, const QString &path)
{
    constexpr qsizetype Block = 64 * 1024;
    QByteArray buffer(Block, Qt::Uninitialized);
    ListReader reader(systemListEncoding());
    for (;;) {
        int error = 0;
        const qint64 got = readBlock(buffer.data(), Block, error);
        if (got < 0)
            return {LoadedList(), error, path};
        const bool taken = got == 0 ? reader.finish()
                                    : reader.feed(QByteArrayView(buffer.constData(), qsizetype(got)));
        if (!taken)
            return {LoadedList{{}, reader.refusal(), QString()}, 0, path};
        if (got == 0)
            return {LoadedList{reader.paths(), std::nullopt, reader.encodingUsed()}, 0, path};
    }
}
