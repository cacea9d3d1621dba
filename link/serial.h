// Serial layer: one small interface over a POSIX tty, giving the line the board protocol
// expects (115200 8N1, raw bytes, exclusive use, time-outs as below).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tollan::serial {

// A read call waits at most this long and then delivers what has arrived.
inline constexpr std::chrono::milliseconds readCallTime{600};
// A write of n bytes gives up after n * writePerByte + writeConstant.
inline constexpr std::chrono::milliseconds writePerByte{5};
inline constexpr std::chrono::milliseconds writeConstant{600};

// One monotonic deadline per blocking call.
class Deadline {
public:
    explicit Deadline(std::chrono::steady_clock::duration budget)
        : end_(std::chrono::steady_clock::now() + budget) {}
    // Milliseconds left for poll(), rounded up so a wait never ends early; 0 once passed.
    int pollTimeout() const;
    bool passed() const { return std::chrono::steady_clock::now() >= end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

// Opens and sets up the device; the file descriptor, or -1 with errno telling why when the
// device is missing (the open call's errno), held by another program (EWOULDBLOCK or EBUSY)
// or is not a serial line (ENOTTY).
int open(const char* path);
// One read call: waits until n bytes have arrived or readCallTime has passed and returns
// how many arrived (possibly 0); -1 when the line failed (error or hang-up).
long readCall(int fd, std::uint8_t* buf, std::size_t n);
// Writes all n bytes within the write time-out; false on error or time-out.
bool write(int fd, const std::uint8_t* buf, std::size_t n);
// Discards received bytes that have not been read.
void purge(int fd);
// Clears the low-latency flag if open set it, gives up exclusive use and closes; true when
// the close call succeeded.
bool close(int fd);

// Another thread can cut short what this layer waits for: from beginInterruption until the
// matching endInterruption, read calls and writes fail at once, and those already waiting
// fail within interruptionCheck, as on a line that failed. Interruptions may overlap.
inline constexpr std::chrono::milliseconds interruptionCheck{10};
void beginInterruption();
void endInterruption();
bool interrupted();

// Every ioctl the layer makes goes through this hook, so tests can watch and answer the
// driver requests; null (the default) calls ::ioctl.
using IoctlHook = int (*)(int fd, unsigned long request, void* arg);
void setIoctlHook(IoctlHook hook);

}  // namespace tollan::serial
