#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

// A drawing as the stand-in CAD program treats it: how it behaves is
// chosen by a marker in its content, and a save rewrites its bytes in place.
namespace standin {

enum class Behaviour {
    Save,      // saves at once (after the time per MiB, when one is set)
    Hang,      // waits at the purge's prompt for an answer that never comes
    HangChild, // starts a crash reporter, then hangs as Hang does
    Crash,     // crashes at the purge
    NoSave,    // ignores the save
    Half,      // the save writes the second half of the drawing, then crashes
};

struct Marker
{
    Behaviour behaviour = Behaviour::Save;
    // Milliseconds per MiB of the drawing before a save.
    std::uint64_t msPerMiB = 0;
};

// The marker "STANDIN:WORD" or "STANDIN:WORD=N" that head holds (the first
// one found), or none. "STANDIN:SLOW=N" is Save with N ms per MiB.
std::optional<Marker> markerIn(std::string_view head);

struct Drawing
{
    std::filesystem::path path;
    Marker marker;
    std::uintmax_t size = 0;

    // The drawing at path, its marker read from its first 64 KiB; without
    // one it saves after msPerMiB per MiB. None when it can't be read.
    static std::optional<Drawing> open(const std::filesystem::path &path, std::uint64_t msPerMiB);

    // How long a save waits: msPerMiB per MiB of the size, the size rounded
    // up to whole KiB.
    std::uint64_t saveDelayMicroseconds() const;
};

// The path of the backup a save leaves beside a drawing: its extension
// replaced by ".bak".
std::filesystem::path backupOf(const std::filesystem::path &drawing);

// Saves the drawing as the CAD application does: its former content copied
// to the backup, then its own bytes rewritten in place, so that its
// modification time moves and it stays the same drawing. False when the
// drawing could not be rewritten.
bool saveDrawing(const std::filesystem::path &path);

// A save cut short: the backup written, then the drawing truncated and only
// the second half of its former content written (its header gone).
void saveHalf(const std::filesystem::path &path);

} // namespace standin
