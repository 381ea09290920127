#pragma once

#include <QString>

#include <utility>

// What a call that works through the operating system gave: its value, or
// the system's code for why it failed (errno on POSIX, GetLastError on
// Windows) together with the path the call concerned. Every such call of the
// core answers in this one shape, so that a caller reports each failure the
// same way; the words for a code are each interface's own (ioErrorText,
// qt_error_string), never the core's.
template <typename T = void>
class OsResult;

// The part every result has, and the whole result of a call that gives no
// value (a save). Any OsResult<T> is one, so code that only reports
// failures takes an OsResult<>.
template <>
class OsResult<void>
{
public:
    // Success, concerning no path.
    OsResult() = default;
    // error: the system's code, 0 for success. path: what the call was
    // about (the file saved, the folder read), kept on success too, so that
    // a caller need not carry it beside the result; empty for the standard
    // streams.
    OsResult(int error, QString path)
        : m_path(std::move(path))
        , m_error(error)
    {}

    bool ok() const { return m_error == 0; }
    // The system's code, or 0.
    int error() const { return m_error; }
    const QString &path() const { return m_path; }

private:
    QString m_path;
    int m_error = 0;
};

template <typename T>
class OsResult final : public OsResult<void>
{
public:
    OsResult() = default;
    OsResult(T value, int error, QString path)
        : OsResult<void>(error, std::move(path))
        , m_value(std::move(value))
    {}

    // What the call gave. After a failure, what its contract says it keeps:
    // a folder's reads keep nothing, since part of a folder would pass for
    // all of it.
    const T &value() const & { return m_value; }
    T value() && { return std::move(m_value); }

private:
    T m_value;
};
