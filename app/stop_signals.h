#pragma once

#include "tollan.h"

// Ctrl-C, kill and a closing terminal end the program as they always did, but the board's
// port is let go first, as closing the window lets it go: without that the driver keeps the
// line in exclusive mode (a pseudo-terminal until its other side closes), and a real port
// keeps the low-latency flag the library asked for. A save under way loses its temporary
// file too.
//
// SIGINT, SIGTERM and SIGHUP stay blocked on every thread, and one thread of their own waits
// for them, so the release runs once, outside signal context, and may wait for a call into
// the library that is under way: the library's `_close` cuts such a call short.

// First thing in main, before any other thread starts (Qt's among them, which inherit the
// mask). A signal that was ignored when the program started (nohup, a shell's background
// job) stays ignored.
void catchStopSignals();

// What lets the port go when such a signal comes: the library's `_close` while it is bound,
// nullptr before it is unloaded.
void releaseOnStopSignal(TollanClose release);

// Held by the program's thread around every call into the bound library: a stop waits for
// the call under way (cutting it short through `_close`), and keeps later ones from starting
// while the program ends.
class LibraryCall {
public:
    LibraryCall();
    ~LibraryCall();
    LibraryCall(const LibraryCall&) = delete;
    LibraryCall& operator=(const LibraryCall&) = delete;
};

// One call into the bound library under a LibraryCall.
template <typename Entry, typename... Arguments>
auto callLibrary(Entry entry, Arguments... arguments)
{
    LibraryCall call;
    return entry(arguments...);
}
