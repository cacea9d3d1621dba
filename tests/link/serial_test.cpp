// What the serial layer asks of the driver when it opens and closes a line, seen through its
// ioctl hook on pseudo-terminals that stand in for USB serial adapters.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/serial.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "serial.h"

namespace {

dev_t deviceOf(int fd)
{
    struct stat st{};
    return ::fstat(fd, &st) == 0 ? st.st_rdev : 0;
}

// Keeps one flags word per port, as a driver does across the descriptors open on it.
struct Driver {
    std::vector<unsigned long> requests;
    unsigned long refused = 0;  // the request the driver does not know, if any
    std::map<dev_t, int> flags;
};
Driver driver;

constexpr int otherFlags = ASYNC_SKIP_TEST | ASYNC_SPD_HI;
constexpr int lowLatency = ASYNC_LOW_LATENCY;

int fakeIoctl(int fd, unsigned long request, void* arg)
{
    driver.requests.push_back(request);
    if (request == driver.refused) {
        errno = ENOTTY;
        return -1;
    }
    auto* info = static_cast<serial_struct*>(arg);
    switch (request) {
    case TIOCGSERIAL:
        *info = serial_struct{};
        info->flags = driver.flags[deviceOf(fd)];
        return 0;
    case TIOCSSERIAL:
        driver.flags[deviceOf(fd)] = info->flags;
        return 0;
    default:
        return ::ioctl(fd, request, arg);
    }
}

struct Pty {
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            path = ::ptsname(master);
            struct stat st{};
            if (::stat(path.c_str(), &st) == 0)
                device = st.st_rdev;
        }
    }
    ~Pty() { ::close(master); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int& flags() const { return driver.flags[device]; }

    int master = -1;
    std::string path;
    dev_t device = 0;
};

class SerialOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const Pty* pty : {&a_, &b_})
            ASSERT_FALSE(pty->path.empty());
        driver = Driver{};
        tollan::serial::setIoctlHook(fakeIoctl);
    }
    void TearDown() override { tollan::serial::setIoctlHook(nullptr); }
    bool asked(unsigned long request) const
    {
        for (unsigned long r : driver.requests)
            if (r == request)
                return true;
        return false;
    }

    Pty a_;
    Pty b_;
};

// Low latency while the line is open; on close the driver has the flags it had, unless it
// refuses the requests, which changes nothing about the line itself.
TEST_F(SerialOpen, LowLatencyWhileOpenAndTheFlagsAsFoundAfterClose)
{
    struct Case {
        const char* what;
        int before;
        unsigned long refusedAtOpen;
        unsigned long refusedAtClose;
        int whileOpen;
        int after;
    };
    const Case cases[] = {
        {"flag clear before", otherFlags, 0, 0, otherFlags | lowLatency, otherFlags},
        {"flag set before", otherFlags | lowLatency, 0, 0, otherFlags | lowLatency, otherFlags | lowLatency},
        {"no flag set without reading them", otherFlags, TIOCGSERIAL, 0, otherFlags, otherFlags},
        {"set refused", otherFlags, TIOCSSERIAL, 0, otherFlags, otherFlags},
        {"refused at close", otherFlags, 0, TIOCSSERIAL, otherFlags | lowLatency, otherFlags | lowLatency},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.requests.clear();
        driver.refused = c.refusedAtOpen;
        a_.flags() = c.before;
        int fd = tollan::serial::open(a_.path.c_str());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(a_.flags(), c.whileOpen);
        EXPECT_TRUE(asked(TIOCMBIS));  // DTR is still raised afterwards
        const std::uint8_t byte = 0x5A;
        EXPECT_TRUE(tollan::serial::write(fd, &byte, 1));
        driver.refused = c.refusedAtClose;
        EXPECT_TRUE(tollan::serial::close(fd));
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is closed all the same";
        EXPECT_EQ(a_.flags(), c.after);
    }
}

// Each descriptor remembers for itself whether open set the flag.
TEST_F(SerialOpen, SeveralLinesEachGetTheirFlagsBack)
{
    a_.flags() = otherFlags;
    b_.flags() = otherFlags;
    int first = tollan::serial::open(a_.path.c_str());
    int second = tollan::serial::open(b_.path.c_str());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(tollan::serial::close(first));
    EXPECT_EQ(a_.flags(), otherFlags);
    EXPECT_EQ(b_.flags(), otherFlags | lowLatency) << "still open";
    EXPECT_TRUE(tollan::serial::close(second));
    EXPECT_EQ(b_.flags(), otherFlags);
}

// A read call waiting on a quiet line gives 0 once its time is up; an interruption from
// another thread makes it fail instead, and while one lasts nothing is written.
TEST_F(SerialOpen, AnInterruptionCutsShortTheWaitsAndSendsNothing)
{
    const int fd = tollan::serial::open(a_.path.c_str());
    ASSERT_GE(fd, 0);
    std::uint8_t reply[2];
    long got = -2;
    std::thread reader([&] { got = tollan::serial::readCall(fd, reply, sizeof reply); });
    tollan::serial::beginInterruption();
    reader.join();
    EXPECT_EQ(got, -1);
    const std::uint8_t request[2] = {0x1E, 0x02};
    EXPECT_FALSE(tollan::serial::write(fd, request, sizeof request));
    tollan::serial::endInterruption();

    std::uint8_t seen[4];
    ::fcntl(a_.master, F_SETFL, O_NONBLOCK);
    EXPECT_EQ(::read(a_.master, seen, sizeof seen), -1) << "a request went out while interrupted";
    EXPECT_TRUE(tollan::serial::write(fd, request, sizeof request));
    EXPECT_EQ(::read(a_.master, seen, sizeof seen), 2);
    EXPECT_EQ(::write(a_.master, request, sizeof request), 2);
    EXPECT_EQ(tollan::serial::readCall(fd, reply, sizeof reply), 2);
    EXPECT_TRUE(tollan::serial::close(fd));
}

}  // namespace
