// The library's exports against whatever bytes the board sends back: short, long and
// garbled answers, and silence.
//
// A socket pair stands in for the line. The board's bytes are queued before the library
// runs and the board's end is then shut for writing, so once they run out the next read
// call ends at once (end of file) rather than after the serial time-outs: silence costs
// nothing here, and every exchange still meets the same byte sequence as on a real line,
// since the library reads nothing before it has sent its request.
//
// Input, little-endian, missing bytes read as zero:
//   64 bytes   device table: eight records of kind (int32) and address (int32)
//   1 byte     number of operations, 1 + (byte % 8)
//   12 bytes   per operation: what, index (int8), flags, fill, reg (int32), len (int32)
//   the rest   the board's bytes
#define TOLLAN_BUILDING
#include "tollan.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "exchange.h"
#include "packet.h"
#include "serial.h"

namespace {

using Clock = std::chrono::steady_clock;
using tollan::serial::readCallTime;
using tollan::serial::writeConstant;
using tollan::serial::writePerByte;

constexpr int maxOps = 8;
// Queued in one go with nobody reading yet, so it must stay below the socket's buffer.
constexpr std::size_t maxBoardBytes = 16384;

// The longest one exchange may take: the request's write, two reads of three calls each,
// and the library's acknowledgement.
constexpr auto exchangeBound = (writeConstant + writePerByte * 259) + readCallTime * 6 +
                               (writeConstant + writePerByte * 2) + std::chrono::milliseconds(500);

enum What { setupAgain, readData, writeData, probe, closePort, initPort, boardDeaf, getVer };

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
    std::int32_t i32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
};

struct Op {
    int what;
    std::int32_t index;
    std::uint8_t flags;
    std::uint8_t fill;
    std::int32_t reg;
    std::int32_t len;
};

void check(bool ok, const char* what, int op)
{
    if (!ok) {
        std::fprintf(stderr, "link: operation %d: %s\n", op, what);
        std::abort();
    }
}

// What the library put on the line during one operation, cut into packets and
// acknowledgements; anything else aborts.
struct Sent {
    int packets = 0;
    int acks = 0;
    bool ackLast = false;
};

Sent takeSent(int boardEnd, int op)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[4096];
    for (;;) {
        ssize_t r = ::read(boardEnd, buf, sizeof buf);
        if (r <= 0)
            break;
        bytes.insert(bytes.end(), buf, buf + r);
    }
    Sent sent;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == 0x1F) {
            check(i + 1 < bytes.size() && bytes[i + 1] == 0x00, "acknowledgement other than 1F 00", op);
            ++sent.acks;
            sent.ackLast = true;
            i += 2;
            continue;
        }
        check(bytes[i] == tollan::packetStart && i + 1 < bytes.size(), "byte outside any packet", op);
        const std::size_t n = bytes[i + 1] + 4u;
        check(i + n <= bytes.size(), "packet cut short", op);
        const std::uint16_t sum = tollan::checksum(&bytes[i], n - 2);
        check(bytes[i + n - 2] == (sum >> 8) && bytes[i + n - 1] == (sum & 0xFF), "wrong checksum", op);
        ++sent.packets;
        sent.ackLast = false;
        i += n;
    }
    return sent;
}

// Buffers of exactly the caller's size, so that a step past them is caught.
std::unique_ptr<std::uint8_t[]> buffer(std::size_t n, std::uint8_t fill)
{
    auto b = std::make_unique<std::uint8_t[]>(n);
    std::memset(b.get(), fill, n);
    return b;
}

bool untouched(const std::uint8_t* b, std::size_t n, std::uint8_t fill)
{
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != fill)
            return false;
    return true;
}

// A read exchange sends its request, and its acknowledgement only after a whole reply.
void checkReadTraffic(const Sent& s, int status, bool reachable, int op)
{
    if (!reachable) {
        check(status == readRequestNotSent && s.packets == 0 && s.acks == 0, "a request reached no board", op);
        return;
    }
    check(s.packets == 1, "not one request", op);
    if (status == readOk)
        check(s.acks == 1 && s.ackLast, "no acknowledgement after the reply", op);
    else
        check(s.acks == 0, "acknowledgement after a failed read", op);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A board that stops reading makes the library's writes fail, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A port asked for by number is looked for in a folder that no longer exists, so none
    // is found and a crash leaves nothing behind.
    static char dir[] = "/tmp/vexo-fuzz-ports-XXXXXX";
    if (!::mkdtemp(dir) || ::rmdir(dir) != 0)
        std::abort();
    ::setenv("TOLLAN_PORT_DIR", dir, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in{data, size};
    DeviceEntry table[deviceCount];
    for (auto& e : table) {
        e.kind = in.i32();
        e.address = in.i32();
    }
    const int opCount = 1 + in.byte() % maxOps;
    Op ops[maxOps];
    for (int k = 0; k < opCount; ++k)
        ops[k] = Op{in.byte() % 8, static_cast<std::int8_t>(in.byte()), in.byte(), in.byte(), in.i32(), in.i32()};
    const std::uint8_t* board = data + std::min(in.pos, size);
    const std::size_t boardSize = std::min(size - std::min(in.pos, size), maxBoardBytes);

    // The library keeps its table copy from one call to the next: set it from this input
    // while no port is open (the set-up packets then fail at once), so inputs do not
    // depend on each other.
    if (tollanFuzzInit(portKeep, table) != portKeep)
        std::abort();

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        std::abort();
    const int boardEnd = fds[1];
    for (std::size_t done = 0; done < boardSize;) {
        ssize_t w = ::write(boardEnd, board + done, boardSize - done);
        if (w <= 0)
            std::abort();
        done += static_cast<std::size_t>(w);
    }
    ::shutdown(boardEnd, SHUT_WR);
    // The serial layer's port is non-blocking; so is the board's end, to collect what was sent.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(boardEnd, F_SETFL, O_NONBLOCK);
    tollan::adoptPort(fds[0]);
    bool listening = true;

    for (int k = 0; k < opCount; ++k) {
        const Op& op = ops[k];
        const bool portOpen = tollan::portOpen();
        const bool reachable = portOpen && listening;
        const bool validIndex = op.index >= 0 && op.index < deviceCount;
        const Clock::time_point start = Clock::now();
        auto bound = exchangeBound;

        switch (op.what) {
        case setupAgain: {
            bound = exchangeBound * deviceCount;
            check(tollanFuzzInit(portKeep, table) == portKeep, "keeping the port gives not -1", k);
            const Sent s = takeSent(boardEnd, k);
            check(s.packets == (reachable ? deviceCount : 0) && s.acks == 0, "not eight set-up packets", k);
            break;
        }
        case readData: {
            const bool nullDest = op.flags & 1;
            const bool valid = validIndex && op.len >= 0 && op.len <= 255 && !(op.len > 0 && nullDest);
            // Out-of-range lengths get a small buffer: they must be refused before it is used.
            const std::size_t room = op.len >= 0 && op.len <= 255 ? static_cast<std::size_t>(op.len) : 16;
            auto dest = buffer(room, op.fill);
            const int status = _readData(op.index, op.reg, nullDest ? nullptr : dest.get(), op.len);
            check(status >= readOk && status <= readHostAckNotSent, "read status out of range", k);
            if (status != readOk)
                check(untouched(dest.get(), room, op.fill), "dest written by a failed read", k);
            checkReadTraffic(takeSent(boardEnd, k), status, reachable && valid, k);
            break;
        }
        case writeData: {
            const bool nullSrc = op.flags & 1;
            const std::int32_t kind = validIndex ? table[op.index].kind : 0;
            const bool valid = validIndex && op.len >= 0 && !(nullSrc && (op.len > 0 || kind == kindCommand)) &&
                               (kind == kindCommand || op.len <= tollan::maxWriteLen(kind));
            // len bytes, at least one for a command; a command with a huge len gets one byte,
            // since it carries only src[0].
            const std::size_t room = op.len > 0 && op.len <= 4096 ? static_cast<std::size_t>(op.len) : 1;
            auto src = buffer(room, op.fill);
            const int status = _writeData(op.index, op.reg, nullSrc ? nullptr : src.get(), op.len);
            check(status >= writeOk && status <= writeHostAckNotSent, "write status out of range", k);
            const Sent s = takeSent(boardEnd, k);
            if (!(reachable && valid)) {
                check(status == writeRequestNotSent && s.packets == 0 && s.acks == 0, "a request reached no board",
                      k);
                break;
            }
            check(s.packets == 1, "not one request", k);
            const bool reply = (kind & 0x07) != 0;
            check(s.acks == (status == writeOk && reply ? 1 : 0), "acknowledgement does not fit the exchange", k);
            break;
        }
        case probe: {
            // What the search does on a port that opened.
            auto request = buffer(tollan::maxPacket, 0);
            auto answer = buffer(3, op.fill);
            tollan::buildProbe(request.get());
            const int status = tollan::readExchange(request.get(), answer.get(), 3);
            check(status >= readOk && status <= readHostAckNotSent, "probe status out of range", k);
            if (status != readOk)
                check(untouched(answer.get(), 3, op.fill), "answer written by a failed probe", k);
            checkReadTraffic(takeSent(boardEnd, k), status, reachable, k);
            break;
        }
        case closePort:
            check(_close() == (portOpen ? 1 : 0), "close result", k);
            check(!tollan::portOpen(), "port still open after close", k);
            break;
        case initPort: {
            bound = exchangeBound * deviceCount;
            const std::int32_t r = tollanFuzzInit(op.reg, table);
            const Sent s = takeSent(boardEnd, k);
            if (op.reg == portKeep) {
                check(r == portKeep && tollan::portOpen() == portOpen, "keeping the port", k);
                check(s.packets == (reachable ? deviceCount : 0) && s.acks == 0, "not eight set-up packets", k);
            } else {
                check(r == portNone && !tollan::portOpen(), "a port found in an empty folder", k);
                check(s.packets == 0 && s.acks == 0, "sent after the port was closed", k);
            }
            break;
        }
        case boardDeaf:
            ::shutdown(boardEnd, SHUT_RD);
            listening = false;
            break;
        case getVer:
            check(_getVer() == libraryVersion, "version", k);
            break;
        }
        check(Clock::now() - start <= bound, "took longer than the serial time-outs allow", k);
    }

    if (tollan::portOpen())
        _close();
    ::close(boardEnd);
    return 0;
}
