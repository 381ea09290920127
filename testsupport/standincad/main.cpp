// tarvolin-standin-cad: a stand-in for the CAD application, for the tests
// and the benchmark of the night's runner. It takes the command lines of
// the application's console build and of its full application, reads its
// script as they do and behaves per drawing as a marker in the drawing's
// content says (drawingfile.h); docs/design.md describes it.
#include "drawingfile.h"
#include "processrecord.h"
#include "standinsystem.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

using standin::Behaviour;
using standin::Drawing;

// The real crash reporter waits for a person for ever; the stand-in's copy
// gives up after a quarter of an hour, so that one a test failed to end
// doesn't stay on the machine.
constexpr std::chrono::minutes CrashReporterPatience(15);

// Where this process and the crash reporters it starts leave their records
// for the tests' process count (testsupport/processcount.h); none outside
// the tests.
const std::optional<std::filesystem::path> &recordsFolder()
{
    static const std::optional<std::filesystem::path> folder = standin::environmentPath("TARVOLIN_STANDIN_RECORDS");
    return folder;
}

std::string utf8(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return result;
}

// UTF-8 as UTF-16LE; a byte that starts no valid sequence gives U+FFFD (a
// POSIX name need not be UTF-8).
std::string utf16le(std::string_view text)
{
    std::string result;
    result.reserve(text.size() * 2);
    const auto put = [&result](char32_t unit) {
        result += char(unit & 0xFF);
        result += char(unit >> 8);
    };
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && at + std::size_t(length) <= text.size();
        for (int next = 1; valid && next < length; ++next) {
            const unsigned char trail = static_cast<unsigned char>(text[at + std::size_t(next)]);
            valid = (trail >> 6) == 0x2;
            code = (code << 6) | (trail & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            put(0xFFFD);
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
        at += std::size_t(length);
    }
    return result;
}

// Every line the application prints: UTF-16LE without a byte-order mark,
// CR LF at its end.
void print(std::string_view line)
{
    standin::writeOutput(utf16le(std::string(line) + "\r\n"));
}

std::uint64_t msPerMiBOfEnvironment()
{
    const char *value = std::getenv("TARVOLIN_STANDIN_MS_PER_MB");
    std::uint64_t ms = 0;
    if (value)
        std::from_chars(value, value + std::char_traits<char>::length(value), ms);
    return ms;
}

std::optional<std::string> fileContent(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A script's lines, CR LF or LF; a last line without a line end counts.
std::vector<std::string_view> linesOf(std::string_view script)
{
    std::vector<std::string_view> lines;
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    }
    return lines;
}

// A session of the application: the drawing it has open and the script's
// commands run on it.
class Session
{
public:
    enum class Mode { Console, Full };

    Session(Mode mode, bool readOnly) : m_mode(mode), m_readOnly(readOnly), m_msPerMiB(msPerMiBOfEnvironment()) {}

    // Opens the drawing; false (with a line saying so) when it can't be read.
    bool open(const std::filesystem::path &path)
    {
        m_drawing = Drawing::open(path, m_msPerMiB);
        print(m_drawing ? "Opening drawing \"" + utf8(path) + "\"." : "Cannot find the drawing \"" + utf8(path) + "\".");
        return m_drawing.has_value();
    }

    void run(std::string_view script)
    {
        for (const std::string_view line : linesOf(script))
            command(line);
    }

private:
    void command(std::string_view line)
    {
        if (m_pathExpected) {
            m_pathExpected = false;
            std::string_view quoted = line;
            if (quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"')
                quoted = quoted.substr(1, quoted.size() - 2);
            open(standin::pathFromScript(quoted));
            return;
        }
        const std::string name = lowered(line);
        if (name == "_open") {
            print("Command: " + std::string(line));
            if (m_mode == Mode::Console)
                print("_open is ignored: the console works on the drawing given with /i.");
            else
                m_pathExpected = true;
        } else if (name == "_close") {
            print("Command: " + std::string(line));
            if (m_mode == Mode::Console)
                print("_close is not supported in the console.");
            else
                m_drawing.reset();
        } else if (name == "_purge") {
            print("Command: " + std::string(line));
            purge();
        } else if (name == "_qsave") {
            print("Command: " + std::string(line));
            save();
        } else if (name.empty() || name == "_zoom" || name == "_e" || name == "_b" || name == "_n"
                   || name == "filedia" || name == "0" || name == "1") {
            print("Command: " + std::string(line));
        } else {
            print("Unknown command \"" + std::string(line) + "\".  Press F1 for help.");
        }
    }

    void purge()
    {
        if (!m_drawing)
            return;
        switch (m_drawing->marker.behaviour) {
        case Behaviour::HangChild:
            // Recorded here rather than by itself: this process may be gone
            // before the reporter gets so far.
            if (const std::optional<std::uint64_t> reporter = standin::startCopyOfSelf("--crash-reporter");
                reporter && recordsFolder())
                processrecord::recordProcess(*recordsFolder(), *reporter);
            [[fallthrough]];
        case Behaviour::Hang:
            print("Purge all unreferenced items? [Yes/No] <No>:");
            // The answer never comes; a closed input reads as garbage.
            standin::readInputToEnd();
            standin::crash();
        case Behaviour::Crash:
            standin::crash();
        default:
            break;
        }
    }

    void save()
    {
        if (!m_drawing) {
            print("No drawing is open.");
            return;
        }
        switch (m_drawing->marker.behaviour) {
        case Behaviour::NoSave:
            return;
        case Behaviour::Half:
            standin::saveHalf(m_drawing->path);
            standin::crash();
        default:
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(m_drawing->saveDelayMicroseconds()));
        if (m_readOnly)
            print("The drawing is open read-only: it was not saved.");
        else if (!standin::saveDrawing(m_drawing->path))
            print("Unable to save the drawing \"" + utf8(m_drawing->path) + "\".");
    }

    const Mode m_mode;
    const bool m_readOnly;
    const std::uint64_t m_msPerMiB;
    std::optional<Drawing> m_drawing;
    bool m_pathExpected = false;
};

struct Options
{
    std::optional<std::filesystem::path> drawing;    // /i
    std::optional<std::filesystem::path> script;     // /s
    std::optional<std::filesystem::path> fullScript; // /b
    bool readOnly = false;
    bool crashReporter = false;
    bool valid = true;
};

Options optionsOf(const std::vector<std::filesystem::path> &arguments)
{
    Options options;
    const auto value = [&](std::size_t &at) -> std::optional<std::filesystem::path> {
        if (at + 1 >= arguments.size()) {
            options.valid = false;
            return std::nullopt;
        }
        return arguments[++at];
    };
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string option = lowered(utf8(arguments[at]));
        if (option == "/i")
            options.drawing = value(at);
        else if (option == "/s")
            options.script = value(at);
        else if (option == "/b")
            options.fullScript = value(at);
        else if (option == "/l")
            value(at);
        else if (option == "/isolate")
            value(at), value(at);
        else if (option == "/readonly")
            options.readOnly = true;
        else if (option == "/nologo")
            continue;
        else if (option == "--crash-reporter")
            options.crashReporter = true;
        else
            options.valid = false;
    }
    options.valid = options.valid && (options.crashReporter || (options.drawing && options.script) || options.fullScript);
    return options;
}

int runConsole(const Options &options)
{
    print("Tarvolin stand-in CAD console");
    Session session(Session::Mode::Console, options.readOnly);
    if (!session.open(*options.drawing))
        return 0;
    // As the real console: a relative script is not looked for at all.
    if (!options.script->is_absolute())
        return 0;
    const std::optional<std::string> script = fileContent(*options.script);
    if (!script) {
        print("The script \"" + utf8(*options.script) + "\" was not found.");
        return 0;
    }
    session.run(*script);
    print("Command:");
    return 0;
}

int runFullApplication(const Options &options)
{
    Session session(Session::Mode::Full, options.readOnly);
    if (const std::optional<std::string> script = fileContent(*options.fullScript))
        session.run(*script);
    else
        print("The script \"" + utf8(*options.fullScript) + "\" was not found.");
    print("Command:");
    // The application stays open after its script, until it is ended.
    standin::readInputToEnd();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = optionsOf(standin::arguments(argc, argv));
    if (!options.valid) {
        standin::writeError("usage: tarvolin-standin-cad /i DRAWING /s SCRIPT [/l LANGUAGE] [/isolate USER FOLDER] "
                            "[/readonly]\n       tarvolin-standin-cad [/nologo] /b SCRIPT\n");
        return 1;
    }
    if (options.crashReporter) {
        std::this_thread::sleep_for(CrashReporterPatience);
        return 0;
    }
    if (recordsFolder())
        processrecord::recordProcess(*recordsFolder(), processrecord::currentProcessId());
    return options.fullScript ? runFullApplication(options) : runConsole(options);
}
