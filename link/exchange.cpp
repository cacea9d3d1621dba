/*
 * Keeps the library's single port descriptor in file-scoped state that every function here shares:
 * openPort and adoptPort set it, and closePort returns it to -1. Each exchange frames the request,
 * sends it, reads a two-byte acknowledgement, may read a reply, and then sends the host's own
 * acknowledgement. On any failure it purges the port so that stray bytes do not reach the next
 * exchange.
 */
#include "exchange.h"

#include <cstring>

#include "packet.h"
#include "serial.h"
#include "tollan.h"

namespace tollan {

namespace {

// -1 means no port, and send refuses to write while it holds that value.
int portHandle = -1;

constexpr int readCallsPerChunk = 3;
constexpr std::size_t writeReplySize = 7;

bool send(const std::uint8_t* bytes, std::size_t n)
{
    return portHandle >= 0 && serial::write(portHandle, bytes, n);
}

}  // namespace

bool openPort(const char* device)
{
    portHandle = serial::open(device);
    return portHandle >= 0;
}

void adoptPort(int fd)
{
    portHandle = fd;
}

bool portOpen()
{
    return portHandle >= 0;
}

bool closePort()
{
    if (portHandle < 0)
        return false;
    bool closed = serial::close(portHandle);
    portHandle = -1;
    return closed;
}

// Partial reads add up at buf + (n - remaining), and a call that returns zero bytes still uses one
// of the three tries: with n = 7, calls returning 3, 0 and 4 succeed, while 3, 2 and 1 fail with
// one byte missing.
bool readExact(std::uint8_t* buf, std::size_t n)
{
    std::size_t remaining = n;
    for (int calls = 0; calls < readCallsPerChunk; ++calls) {
        long got = serial::readCall(portHandle, buf + (n - remaining), remaining);
        if (got < 0)
            return false;
        remaining -= static_cast<std::size_t>(got);
        if (remaining == 0)
            return true;
    }
    return false;
}

int readExchange(std::uint8_t* request, std::uint8_t* dest, std::size_t d)
{
    // Callers must keep d + 4 within this buffer.
    std::uint8_t reply[maxPacket + 8];  // d + 4 is at most 264
    int status = readOk;
    std::size_t length = frame(request);
    std::uint8_t ack[2];
    // The chain stops at the first step that fails and reports it, so dest is written only after
    // the host acknowledgement has gone out.
    if (!send(request, length))
        status = readRequestNotSent;
    else if (!readExact(ack, 2))
        status = readNoAck;
    else if (ack[0] != ackFrame[0] || ack[1] != ackFrame[1])
        status = readBadAck;
    else if (!readExact(reply, d + 4))
        status = readReplyMissing;
    else if (!send(ackFrame, 2))
        status = readHostAckNotSent;
    else
        std::memcpy(dest, reply + 2, d);
    if (status != readOk)
        serial::purge(portHandle);
    return status;
}

int writeExchange(std::uint8_t* request)
{
    std::uint8_t reply[writeReplySize];
    int status = writeOk;
    std::size_t length = frame(request);
    std::uint8_t ack[2];  // any two bytes count as the acknowledgement
    if (!send(request, length))
        status = writeRequestNotSent;
    else if (!readExact(ack, 2))
        status = writeNoAck;
    else if ((request[3] & 0x07) == 0)
        status = writeOk;
    else if (!readExact(reply, writeReplySize))
        status = writeReplyMissing;
    else if (!send(ackFrame, 2))
        status = writeHostAckNotSent;
    if (status != writeOk)
        serial::purge(portHandle);
    return status;
}

}  // namespace tollan
