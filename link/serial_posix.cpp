#include "serial.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tollan::serial {

int Deadline::pollTimeout() const
{
    auto left = end_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

namespace {

IoctlHook ioctlHook = nullptr;

std::atomic<int> interruptions{0};

// Waits in slices, so that an interruption from another thread is seen soon.
int pollSlice(const Deadline& deadline)
{
    return std::min(deadline.pollTimeout(), static_cast<int>(interruptionCheck.count()));
}

int control(int fd, unsigned long request, void* arg)
{
    return ioctlHook ? ioctlHook(fd, request, arg) : ::ioctl(fd, request, arg);
}

// Descriptors on which open set the low-latency flag, so that close clears it again: the
// search tries every port, and the user's other devices must not keep a mode they did not
// ask for. The library holds one port at a time; the spare slots are for tests.
int lowLatencySetOn[4] = {-1, -1, -1, -1};

int* lowLatencySlot(int fd)
{
    for (int& slot : lowLatencySetOn)
        if (slot == fd)
            return &slot;
    return nullptr;
}

// USB serial adapters hold received bytes for up to their latency timer (16 ms on FTDI
// chips) unless the driver is told that latency matters. Drivers without the request, and
// pseudo-terminals, refuse it; the line works as before then.
void askForLowLatency(int fd)
{
    serial_struct info{};
    if (control(fd, TIOCGSERIAL, &info) != 0 || (info.flags & ASYNC_LOW_LATENCY))
        return;
    // A flag that could not be cleared again is not set.
    int* slot = lowLatencySlot(-1);
    if (!slot)
        return;
    info.flags |= ASYNC_LOW_LATENCY;
    if (control(fd, TIOCSSERIAL, &info) == 0)
        *slot = fd;
}

// Clears the flag if open set it, from the driver's current flags so that nothing else
// changes.
void giveBackLowLatency(int fd)
{
    int* slot = fd >= 0 ? lowLatencySlot(fd) : nullptr;
    if (!slot)
        return;
    serial_struct info{};
    if (control(fd, TIOCGSERIAL, &info) == 0) {
        info.flags &= ~ASYNC_LOW_LATENCY;
        control(fd, TIOCSSERIAL, &info);
    }
    // Freed only now: the descriptor is about to be closed, and its number may come back.
    *slot = -1;
}

bool configure(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNPAR | PARMRK);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    // VMIN 1 makes a non-blocking read with nothing there fail with EAGAIN, so a read of 0
    // bytes means the line hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B115200) != 0 || ::cfsetospeed(&tio, B115200) != 0)
        return false;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

int open(const char* path)
{
    int fd;
    do {
        fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // Gives up on the device, keeping the reason in errno for the caller.
    auto refuse = [fd](bool exclusive) {
        int why = errno;
        if (exclusive)
            control(fd, TIOCNXCL, nullptr);
        ::close(fd);
        errno = why;
        return -1;
    };
    // flock is advisory: it turns away only programs that take it too (another search, for
    // one). TIOCEXCL makes the driver refuse later opens with EBUSY, except to root
    // (CAP_SYS_ADMIN). Neither touches a descriptor opened before, so a program that already
    // has the line open keeps reading and writing it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(false);
    control(fd, TIOCEXCL, nullptr);
    if (!configure(fd))
        return refuse(true);
    askForLowLatency(fd);
    // Pseudo-terminals refuse the modem lines; that is not an error.
    int dtr = TIOCM_DTR;
    control(fd, TIOCMBIS, &dtr);
    return fd;
}

long readCall(int fd, std::uint8_t* buf, std::size_t n)
{
    if (fd < 0)
        return -1;
    std::size_t got = 0;
    Deadline deadline(readCallTime);
    while (got < n) {
        if (interrupted())
            return -1;
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0)
            return -1;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return -1;
        int timeout = pollSlice(deadline);
        if (timeout == 0)
            break;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR)
            return -1;
        if (ready > 0 && (p.revents & POLLNVAL))
            return -1;
        // A hang-up with nothing left to read would otherwise spin until the deadline.
        if (ready > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN))
            return -1;
    }
    return static_cast<long>(got);
}

bool write(int fd, const std::uint8_t* buf, std::size_t n)
{
    if (fd < 0)
        return false;
    std::size_t done = 0;
    Deadline deadline(writeConstant + writePerByte * static_cast<long>(n));
    while (done < n) {
        if (interrupted())
            return false;
        ssize_t w = ::write(fd, buf + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            return false;
        int timeout = pollSlice(deadline);
        if (timeout == 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

void purge(int fd)
{
    if (fd >= 0)
        ::tcflush(fd, TCIFLUSH);
}

bool close(int fd)
{
    giveBackLowLatency(fd);
    control(fd, TIOCNXCL, nullptr);
    return ::close(fd) == 0;
}

void beginInterruption()
{
    interruptions.fetch_add(1);
}

void endInterruption()
{
    interruptions.fetch_sub(1);
}

bool interrupted()
{
    return interruptions.load() > 0;
}

void setIoctlHook(IoctlHook hook)
{
    ioctlHook = hook;
}

}  // namespace tollan::serial
