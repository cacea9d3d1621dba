// Simulated board: the interface processor of the evaluation board, on a pseudo-terminal.
//
// It answers the link library's packets as the real board does (acknowledgement 1F 00,
// the reply bytes each exchange awaits, register data where the library copies it from),
// keeps register files for the devices behind it, logs every request and can be told to
// misbehave. Tests run it in-process (a thread per board); the board-sim program wraps it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace boardsim {

// Misbehaviour for one request. A fault is taken by the next request that arrives
// (in arrival order) once armed; see Board::injectFault. Requests with a bad checksum take
// none, and a faulty answer does not undo the request's effect on the registers.
enum class Fault {
    None,
    Silent,     // read the request, answer nothing at all
    BadAck,     // answer 1F 01 instead of 1F 00, then the rest of the answer; expect no host acknowledgement
    SplitAck,   // send 1F, then 00 after splitDelay (a later read call of the library), then carry on
    AckHalf,    // send only 1F and nothing more
    ShortReply, // acknowledge, then send the reply one byte short; expect no host acknowledgement
    ExtraBytes, // a normal exchange, then two extra bytes 1F 00 after it
    Close,      // close the board's side of the line when the request has arrived
};

// One request as the board received it.
struct Request {
    std::vector<std::uint8_t> bytes; // the whole packet, start byte to checksum
    bool checksumOk = true;
    std::chrono::steady_clock::time_point received; // when its last byte had crossed the line

    std::uint8_t command() const { return bytes.size() > 2 ? bytes[2] : 0; }
    std::string hex() const; // "1E 03 8F 00 FF 01 AF"
};

struct Options {
    bool paced = false; // 115200 baud, 10 bits a byte, in both directions
    std::chrono::milliseconds splitDelay{700};
    bool logToStdout = false; // the program prints each request as it arrives
};

class Board {
public:
    explicit Board(Options options = {});
    ~Board(); // stops the board and closes the pseudo-terminal
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Path of the pseudo-terminal's device (e.g. /dev/pts/5), what the library opens.
    const std::string& devicePath() const;
    // Creates (replacing) the symbolic link dir/COMn pointing at the device; returns its path.
    std::string linkAs(const std::string& dir, int n) const;

    void setPaced(bool paced);

    // Arms `fault` for `count` requests after `skip` further requests have been answered
    // normally; count < 0 means every request from then on. Replaces what was armed before.
    void injectFault(Fault fault, int count = 1, int skip = 0);
    void clearFaults();

    // The request log, oldest first.
    std::vector<Request> requests() const;
    void clearLog();
    // Waits until the log holds at least n requests; false on time-out.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const;
    // Waits until the board has closed its side of the line (Fault::Close) and the close has
    // returned: from then on the other side is hung up for good. False on time-out.
    bool waitForLineClosed(std::chrono::milliseconds timeout) const;
    // Waits until the line has been let go n times in all: its last user closed it, and the
    // board dropped what that user had not read. False on time-out.
    bool waitForLetGo(std::size_t n, std::chrono::milliseconds timeout) const;
    // Host acknowledgements (1F 00 from the library) received after replies.
    std::size_t hostAcks() const;
    // Bytes that arrived where the board expected a host acknowledgement or a start byte but
    // got something else (counts protocol slips, e.g. a missing host acknowledgement).
    std::size_t strayBytes() const;

    // Register files. The codec is reached by I2C (kind 1 or 2, address 0x46) or SPI (kind 3).
    std::uint8_t codec(int reg) const;
    void setCodec(int reg, std::uint8_t value);
    // The interface processor's own registers, written with command packets (kind 0, address 0xAF).
    std::uint8_t interfaceReg(int reg) const;
    // The receiver's 16-bit words (kind 4), written high byte first.
    std::uint16_t receiverWord(int addr) const;
    // The kind the last set-up packet gave device entry `index`; -1 before any set-up.
    int deviceKind(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace boardsim
