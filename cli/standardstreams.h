#pragma once

// Makes writes to the standard streams fail with an error the program can
// report, rather than end it or land somewhere else:
// - a standard stream that was closed (">&-") is held open read-only on the
//   null device, so its descriptor is not handed to the next file opened,
//   which would then receive what was meant for the stream, and a write to it
//   fails with EBADF;
// - a reader that went away fails the write with EPIPE instead of killing
//   the process with SIGPIPE.
// First thing in main(), before anything opens a file.
void guardStandardStreams();
