// What the serial layer asks of the driver when it opens a line, seen through its ioctl hook
// on a pseudo-terminal that stands in for a USB serial adapter.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/serial.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "serial.h"

namespace {

struct Driver {
    std::vector<unsigned long> requests;
    unsigned long refused = 0;  // the request the driver does not know, if any
    int flagsSet = -1;          // what TIOCSSERIAL was given
};
Driver driver;

constexpr int otherFlags = ASYNC_SKIP_TEST | ASYNC_SPD_HI;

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
        info->flags = otherFlags;
        return 0;
    case TIOCSSERIAL:
        driver.flagsSet = info->flags;
        return 0;
    default:
        return ::ioctl(fd, request, arg);
    }
}

class SerialOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        path_ = ::ptsname(master_);
        driver = Driver{};
        tollan::serial::setIoctlHook(fakeIoctl);
    }
    void TearDown() override
    {
        tollan::serial::setIoctlHook(nullptr);
        ::close(master_);
    }
    bool asked(unsigned long request) const
    {
        for (unsigned long r : driver.requests)
            if (r == request)
                return true;
        return false;
    }

    int master_ = -1;
    std::string path_;
};

TEST_F(SerialOpen, AsksTheDriverForLowLatencyKeepingItsOtherFlags)
{
    int fd = tollan::serial::open(path_.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(driver.flagsSet, otherFlags | ASYNC_LOW_LATENCY);
    EXPECT_TRUE(asked(TIOCMBIS));  // DTR is still raised afterwards
    EXPECT_TRUE(tollan::serial::close(fd));
}

TEST_F(SerialOpen, ADriverThatRefusesStillGivesAnOpenLine)
{
    for (unsigned long refused : {TIOCGSERIAL, TIOCSSERIAL}) {
        driver = Driver{};
        driver.refused = refused;
        int fd = tollan::serial::open(path_.c_str());
        ASSERT_GE(fd, 0) << refused;
        EXPECT_TRUE(asked(TIOCMBIS)) << refused;
        EXPECT_EQ(asked(TIOCSSERIAL), refused == TIOCSSERIAL) << "no flags to set without reading them";
        const std::uint8_t byte = 0x5A;
        EXPECT_TRUE(tollan::serial::write(fd, &byte, 1));
        EXPECT_TRUE(tollan::serial::close(fd));
    }
}

}  // namespace
