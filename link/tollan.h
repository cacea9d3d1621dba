/* Board link library: the five entry points the control program binds at run time.
 *
 * Every int is 32 bits; the caller owns every buffer and the library touches it only
 * during the call. Failures are status numbers, never exceptions. Call from one thread;
 * _close alone may also be called from another thread at any moment (not from a signal
 * handler): it cuts short the call under way there, which then fails or finds no board,
 * waits for it to end and lets the port go. */
#ifndef TOLLAN_H
#define TOLLAN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One record of the device table handed to _init; only the low byte of each field
 * goes on the wire. */
typedef struct DeviceEntry {
    int32_t kind;
    int32_t address;
} DeviceEntry;

enum { deviceCount = 8 };

/* Packet layouts selected by DeviceEntry.kind. */
enum {
    kindCommand = 0,
    kindIic = 1,
    kindIicAlt = 2,
    kindSpi = 3,
    kindRegisterOnly = 4
};

/* Port arguments and results of _init. A null table is refused with portNone: nothing is
 * opened, closed or sent, and the table copy stays as it was. */
enum { portKeep = -1, portNone = 0, portSearch = 0, portCount = 256 };

/* Results of _readData: the stage that failed. */
enum {
    readOk = 0,
    readRequestNotSent = 1,
    readNoAck = 2,
    readBadAck = 3,
    readReplyMissing = 4,
    readHostAckNotSent = 5
};

/* Results of _writeData. */
enum {
    writeOk = 0,
    writeRequestNotSent = 1,
    writeNoAck = 2,
    writeReplyMissing = 3,
    writeHostAckNotSent = 4
};

enum { libraryVersion = 0x1600 };

typedef int32_t (*TollanGetVer)(void);
typedef int32_t (*TollanInit)(int32_t port, const DeviceEntry* table);
typedef int32_t (*TollanClose)(void);
typedef int32_t (*TollanReadData)(int32_t index, int32_t reg, uint8_t* dest, int32_t len);
typedef int32_t (*TollanWriteData)(int32_t index, int32_t reg, const uint8_t* src, int32_t len);

/* The five entry points as a caller binds them, by name, after loading the library. */
typedef struct TollanEntryPoints {
    TollanInit initProc;
    TollanClose closeProc;
    TollanReadData readDataProc;
    TollanWriteData writeDataProc;
    TollanGetVer getVerProc;
} TollanEntryPoints;

#ifdef TOLLAN_BUILDING
#define TOLLAN_EXPORT __attribute__((visibility("default")))
int32_t TOLLAN_EXPORT _getVer(void);
int32_t TOLLAN_EXPORT _init(int32_t port, const DeviceEntry* table);
int32_t TOLLAN_EXPORT _close(void);
int32_t TOLLAN_EXPORT _readData(int32_t index, int32_t reg, uint8_t* dest, int32_t len);
int32_t TOLLAN_EXPORT _writeData(int32_t index, int32_t reg, const uint8_t* src, int32_t len);
#endif

#ifdef __cplusplus
}
#endif

#endif
