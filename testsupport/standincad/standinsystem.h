#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the stand-in CAD program needs of the system, one file per system.
namespace standin {

// The program's arguments after its own name, as the system hands them
// over (wide on Windows).
std::vector<std::filesystem::path> arguments(int argc, char **argv);

// An environment variable that names a path; none when it is unset or empty.
std::optional<std::filesystem::path> environmentPath(const char *name);

// A drawing's path as a script line spells it: the system's own bytes on
// POSIX, the ANSI code page on Windows (the script writer's encoding).
std::filesystem::path pathFromScript(std::string_view bytes);

// Writes bytes to the standard output or error at once, as they are (no
// text mode); a stream that is closed or gone is ignored.
void writeOutput(std::string_view bytes);
void writeError(std::string_view bytes);

// Reads the standard input, throwing away what comes, until it ends (or
// can't be read).
void readInputToEnd();

// Starts a second copy of this program with the given option, which keeps
// the standard output and error (its input reads nothing) and stays in this process's group (or job): ending
// this process alone leaves it running. Its process id, or none when it
// could not be started.
std::optional<std::uint64_t> startCopyOfSelf(const char *option);

// Ends the process as a memory fault does: by SIGSEGV on POSIX, by the
// exception 0xC0000005 on Windows (its exit code), and with no dump or
// dialog that waits for a person.
[[noreturn]] void crash();

} // namespace standin
