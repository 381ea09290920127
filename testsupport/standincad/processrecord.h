#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// How the stand-in CAD program and the tests' process counter know one
// process again: by its id and the moment it started, so that an id the
// system has handed on to a later process never passes for the old one.
// Plain C++ and the system's API, no Qt: the stand-in links no Qt.
namespace processrecord {

std::uint64_t currentProcessId();

// When the process pid started, in the system's own ticks (comparable only
// with another value of this function); none when no process of that id is
// alive. A process that has ended but was not yet waited for is not alive.
std::optional<std::uint64_t> liveProcessStart(std::uint64_t pid);

// Leaves a record of the live process pid in folder: a file named after
// its id that holds when it started. Nothing when the record can't be
// written: the stand-in's work doesn't depend on it.
void recordProcess(const std::filesystem::path &folder, std::uint64_t pid);

// Whether the record file at path names a process that is still alive.
bool recordIsAlive(const std::filesystem::path &path);

// The process id a record file names (its file name), or none.
std::optional<std::uint64_t> recordedProcessId(const std::filesystem::path &path);

} // namespace processrecord
