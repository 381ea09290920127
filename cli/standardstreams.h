#pragma once

// Makes writes to the standard streams fail with an error the program can
// report, rather than end it or land somewhere else:
// - a standard stream that was closed (">&-", "<&-") is held open on the
//   null device the other way round (the input write-only, the outputs
//   read-only), so its descriptor is not handed to the next file opened,
//   which would then receive or give what was meant for the stream, and
//   every read or write of it fails with EBADF as on the closed stream;
// - a reader that went away fails the write with EPIPE instead of killing
//   the process with SIGPIPE.
// First thing in main(), before anything opens a file.
void guardStandardStreams();
