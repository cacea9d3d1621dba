#pragma once

#include "tollan.h"

// Ctrl-C, kill and a closing terminal end the program as they always did,
// but the board's port is let go first, as closing the window lets it go:
// without that the driver keeps the line in exclusive mode (a pseudo-
// terminal until its other side closes), and a real port keeps the
// low-latency flag the library asked for.

// Before the application object: the threads Qt starts then inherit the
// signals blocked, so only the program's own thread takes them.
void blockStopSignals();

// After it: catches SIGINT, SIGTERM and SIGHUP, unless they were ignored
// when the program started (nohup, a shell's background job), and unblocks
// them here.
void catchStopSignals();

// What lets the port go when such a signal comes: the library's `_close`
// while it is bound, nullptr once it is about to be unloaded.
void releaseOnStopSignal(TollanClose release);
