// The library's five exports. In an ELF object `_init` normally names the start-up routine
// that the loader runs; this library is linked without the C start-up files and points the
// loader's start-up entry at tollanLoadEntry, so `_init` is an ordinary function here.
#define TOLLAN_BUILDING
#include "tollan.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

#include "exchange.h"
#include "packet.h"
#include "port_name.h"
#include "serial.h"

namespace {

DeviceEntry deviceTableCopy[deviceCount];

bool validIndex(int32_t index) { return index >= 0 && index < deviceCount; }

// One export at a time. Callers use one thread, but `_close` may also come from another (a
// program that is being stopped), at any moment; it interrupts the serial layer so that the
// call under way ends soon, waits for it, and only then lets the port go.
pthread_mutex_t callLock = PTHREAD_MUTEX_INITIALIZER;

class Call {
public:
    Call() { pthread_mutex_lock(&callLock); }
    ~Call() { pthread_mutex_unlock(&callLock); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
};

// With TOLLAN_DEBUG=1 in the environment (any value but empty or 0), each port that _init
// tries gets one line on standard error saying what became of it; otherwise nothing is
// written.
bool tracing()
{
    const char* value = std::getenv("TOLLAN_DEBUG");
    return value && *value && std::strcmp(value, "0") != 0;
}

void trace(const char* device, const char* what, const char* detail = nullptr)
{
    char line[PATH_MAX + 256];
    int n = std::snprintf(line, sizeof line, "Tollan: %s: %s%s%s\n", device, what, detail ? ": " : "",
                          detail ? detail : "");
    if (n > 0)  // one write, so that the line stays whole
        (void)!::write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
}

void traceOpenFailure(const char* device, int why)
{
    // The lock of another search, or of any program that takes it.
    if (why == EWOULDBLOCK) {
        trace(device, "held by another program");
        return;
    }
    // The driver turns the open away while the line is in exclusive mode, which lasts until
    // every descriptor on it is closed: a pseudo-terminal's until its other side closes too.
    if (why == EBUSY) {
        trace(device, "in exclusive use: another program has it open in exclusive mode, "
                      "or one ended without letting it go");
        return;
    }
    char text[256];
    trace(device, "cannot open", ::strerror_r(why, text, sizeof text));
}

const char* probeOutcome(int status)
{
    switch (status) {
    case readOk:
        return "board answered";
    case readRequestNotSent:
        return "probe not sent";
    case readNoAck:
        return "silent";
    case readBadAck:
        return "wrong acknowledgement to the probe";
    case readReplyMissing:
        return "answer to the probe cut short";
    default:
        return "acknowledgement of the answer not sent";
    }
}

// Opens port n and probes it; leaves the port open only when the board answered.
bool tryPort(int n)
{
    char device[PATH_MAX];
    if (!tollan::portDevicePath(n, device, sizeof device))
        return false;
    if (!tollan::openPort(device)) {
        const int why = errno;
        if (tracing())
            traceOpenFailure(device, why);
        return false;
    }
    std::uint8_t request[tollan::maxPacket];
    std::uint8_t answer[3];
    tollan::buildProbe(request);
    int status = tollan::readExchange(request, answer, sizeof answer);
    if (status != readOk && tollan::serial::interrupted()) {
        if (tracing())
            trace(device, "probe cut short: the library is closing");
        tollan::closePort();
        return false;
    }
    if (tracing())
        trace(device, probeOutcome(status));
    if (status == readOk)
        return true;
    tollan::closePort();
    return false;
}

void sendSetupPackets()
{
    std::uint8_t request[tollan::maxPacket];
    for (int k = 0; k < deviceCount; ++k) {
        tollan::buildSetup(request, k, deviceTableCopy[k].kind);
        tollan::writeExchange(request);  // a failing set-up packet is not reported
    }
}

}  // namespace

extern "C" {

// The loader's start-up and clean-up entry: nothing to do, no port is touched.
__attribute__((visibility("hidden"), used)) int tollanLoadEntry(void*, unsigned, void*)
{
    return 1;
}

int32_t _getVer(void)
{
    return libraryVersion;
}

int32_t _init(int32_t port, const DeviceEntry* table)
{
    // Without a table there is nothing to set up: refuse the call and leave the port, open
    // or not, and the table copy as they are.
    if (table == nullptr)
        return portNone;
    Call call;
    std::memcpy(deviceTableCopy, table, sizeof deviceTableCopy);
    int32_t result;
    if (port == portKeep) {
        result = portKeep;
    } else {
        tollan::closePort();
        result = portNone;
        if (port == portSearch) {
            // A `_close` from another thread ends the search where it is.
            for (int n = 1; n <= portCount && !tollan::serial::interrupted(); ++n) {
                if (tryPort(n)) {
                    result = n;
                    break;
                }
            }
        } else if (!tollan::serial::interrupted() && tryPort(port)) {
            result = port;
        }
        if (result == portNone)
            return portNone;
    }
    sendSetupPackets();
    return result;
}

int32_t _close(void)
{
    tollan::serial::beginInterruption();
    int32_t result = 0;
    {
        Call call;
        if (tollan::portOpen())
            result = tollan::closePort() ? 1 : 0;
        tollan::serial::endInterruption();
    }
    return result;
}

int32_t _readData(int32_t index, int32_t reg, uint8_t* dest, int32_t len)
{
    Call call;
    // Out-of-range arguments would reach past the caller's buffers or the table: refuse
    // them before anything is sent.
    if (!validIndex(index) || len < 0 || len > 255 || (len > 0 && dest == nullptr))
        return readRequestNotSent;
    std::uint8_t request[tollan::maxPacket];
    std::uint8_t data[255 + 5];
    const std::size_t d = static_cast<std::size_t>(len) + 5;
    tollan::buildRead(request, index, deviceTableCopy[index], reg, len);
    int status = tollan::readExchange(request, data, d);
    if (status == readOk && len > 0)
        std::memcpy(dest, data + 5, static_cast<std::size_t>(len));
    return status;
}

int32_t _writeData(int32_t index, int32_t reg, const uint8_t* src, int32_t len)
{
    Call call;
    if (!validIndex(index) || len < 0)
        return writeRequestNotSent;
    const DeviceEntry& entry = deviceTableCopy[index];
    // A command packet always carries src[0].
    if (src == nullptr && (len > 0 || entry.kind == kindCommand))
        return writeRequestNotSent;
    if (entry.kind != kindCommand && len > tollan::maxWriteLen(entry.kind))
        return writeRequestNotSent;
    std::uint8_t request[tollan::maxPacket];
    tollan::buildWrite(request, index, entry, reg, src, len);
    return tollan::writeExchange(request);
}

}  // extern "C"
