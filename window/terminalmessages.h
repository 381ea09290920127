#pragma once

// From the call on, Qt's own messages to the terminal (a style or platform
// plugin named on the command line that isn't there, a warning that names a
// folder) have the control characters of each of their lines made visible,
// as the program's own lines have: a name passed through one of them can
// neither fake a line nor steer the terminal. Their line breaks stay. Once,
// at the start of main(), before anything can print.
void escapeQtMessages();
