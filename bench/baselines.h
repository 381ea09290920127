#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the machine can do at best for each measured step, written plainly
// with none of the program's structure, to measure the program against.

// One opendir/readdir pass counting the names that end in ".dwg" in any
// letter case; nothing is decoded, kept or stat'ed.
int barePass(const QString &folder);

// std::sort of strings by collation keys of the program's collator (the
// user's locale, case ignored), each key computed once.
QStringList plainSort(const QStringList &strings);

// bytes written with one write() into a new file beside target, flushed to
// disk with the folder, then renamed over target.
bool plainSave(const QString &target, const QByteArray &bytes);

// The sum of the regular files' sizes among paths (encoded), from one
// fstatat each against their folder, opened once while it stays the same.
qint64 bareSizeTotal(const QList<QByteArray> &paths);
