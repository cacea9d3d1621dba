/* Stand-ins for the board link library that the program must refuse: one too
 * old, one without _readData. They count the calls the program makes, and a
 * test reads the counts through a handle of its own. */
#include <stdint.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int fakeInitCalls;
EXPORT int32_t fakeLastInitPort;
EXPORT int fakeWriteCalls;
EXPORT int fakeCloseCalls;

/* Linked without the C start-up files, whose own `_init` would clash with
 * the export; the loader's start-up entry points here instead. */
__attribute__((visibility("hidden"), used)) int fakeLoadEntry(void)
{
    return 1;
}

EXPORT int32_t _getVer(void)
{
    return FAKE_VERSION;
}

EXPORT int32_t _init(int32_t port, const void* table)
{
    (void)table;
    ++fakeInitCalls;
    fakeLastInitPort = port;
    return 0;
}

EXPORT int32_t _close(void)
{
    ++fakeCloseCalls;
    return 0;
}

#ifndef FAKE_WITHOUT_READ
EXPORT int32_t _readData(int32_t index, int32_t reg, uint8_t* dest, int32_t len)
{
    (void)index, (void)reg, (void)dest, (void)len;
    return 1;
}
#endif

EXPORT int32_t _writeData(int32_t index, int32_t reg, const uint8_t* src, int32_t len)
{
    (void)index, (void)reg, (void)src, (void)len;
    ++fakeWriteCalls;
    return 1;
}
