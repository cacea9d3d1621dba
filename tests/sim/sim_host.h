// The library's end of the line, reduced to raw bytes, for talking to a simulated board.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// 1E, L, body, 16-bit sum of everything before it, high byte first.
inline Bytes packet(const Bytes& body)
{
    // The length byte keeps only the low 8 bits of the body size.
    Bytes p{0x1E, static_cast<std::uint8_t>(body.size())};
    for (auto b : body)
        p.push_back(b);
    // The sum covers the start byte, the length and the body. For kProbe, 1E+03+8F+00+FF = 0x1AF,
    // which gives the trailer bytes 01 AF.
    unsigned sum = 0;
    for (auto b : p)
        sum += b;
    p.push_back(static_cast<std::uint8_t>(sum >> 8));
    p.push_back(static_cast<std::uint8_t>(sum));
    return p;
}

inline const Bytes kAck{0x1F, 0x00};
inline const Bytes kProbe = packet({0x8F, 0x00, 0xFF});

// Raw mode on the opened line makes bytes pass through unchanged, with no echo, line editing or
// translation.
class Host {
public:
    // O_NOCTTY keeps the line from becoming the test's controlling terminal.
    explicit Host(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY))
    {
        if (fd_ < 0)
            return;
        termios tio{};
        tcgetattr(fd_, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    ~Host() { close(); }
    // Copying is deleted so that two Hosts never close the same descriptor.
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    bool send(const Bytes& bytes) const
    {
        // A short or failed write gives false. exchange() ignores this result, so a failed send
        // shows up as a short answer.
        return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Up to n bytes, whatever has come when the time is up.
    Bytes receive(std::size_t n, std::chrono::milliseconds timeout = 1000ms) const
    {
        Bytes got;
        auto end = Clock::now() + timeout;
        while (got.size() < n) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            pollfd p{fd_, POLLIN, 0};
            // As in Program::line, the extra millisecond stops a truncated 0 from skipping the
            // wait.
            if (left.count() < 0 || ::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0)
                break;
            std::uint8_t buf[512];
            // The read never asks for more than is still needed, so bytes after the first n stay
            // unread for the next call.
            ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0)
                break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    // True when no byte comes within `window`.
    bool quietFor(std::chrono::milliseconds window) const { return receive(1, window).empty(); }

    Bytes exchange(const Bytes& request, std::size_t answerSize, std::chrono::milliseconds timeout = 1000ms) const
    {
        send(request);
        return receive(answerSize, timeout);
    }

private:
    int fd_;
};

// Checks pred about every millisecond until it holds or the timeout passes. pred is always checked
// at least once.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout = 1000ms)
{
    auto end = Clock::now() + timeout;
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace simtest
