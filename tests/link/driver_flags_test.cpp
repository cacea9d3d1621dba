// The search must leave each port it tries with the driver flags it found, and the board's
// port gets them back whenever the library lets it go. The library is reached through dlopen
// as the program reaches it; this executable exports its own ioctl, which the library's calls
// bind to ahead of the C library's, and plays a serial driver on the simulated boards' lines.
#include "link_fixture.h"

#include <cstdarg>
#include <linux/serial.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The flags word of each port played here, by device number. Only the test's own thread
// changes it, before and after the library's calls.
std::map<dev_t, int> portFlags;

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (request == TIOCGSERIAL || request == TIOCSSERIAL) {
        struct stat st{};
        auto port = ::fstat(fd, &st) == 0 ? portFlags.find(st.st_rdev) : portFlags.end();
        if (port != portFlags.end()) {
            auto* info = static_cast<serial_struct*>(arg);
            if (request == TIOCGSERIAL) {
                *info = serial_struct{};
                info->flags = port->second;
            } else {
                port->second = info->flags;
            }
            return 0;
        }
    }
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, arg));
}

namespace {

using namespace linktest;

constexpr int otherFlags = ASYNC_SKIP_TEST | ASYNC_SPD_HI;

// COM1 silent, the board on COM2; both ports without low latency.
class DriverFlags : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        board().injectFault(boardsim::Fault::Silent, -1);
        good_.linkAs(ports_.path(), 2);
        for (int n : {1, 2})
            flags(n) = otherFlags;
    }
    void TearDown() override
    {
        BoardTest::TearDown();
        portFlags.clear();
    }
    int& flags(int n)
    {
        struct stat st{};
        EXPECT_EQ(::stat(ports_.com(n).c_str(), &st), 0);
        return portFlags[st.st_rdev];
    }

    boardsim::Board good_;
};

TEST_F(DriverFlags, EveryPortEndsAsFoundOnceTheLibraryLetsItGo)
{
    auto table = defaultTable();
    ASSERT_EQ(lib().initProc(portSearch, table.data()), 2);
    EXPECT_EQ(flags(1), otherFlags) << "silent port passed over";
    EXPECT_EQ(flags(2), otherFlags | ASYNC_LOW_LATENCY) << "the board's port while held";
    EXPECT_EQ(lib().closeProc(), 1);
    EXPECT_EQ(flags(2), otherFlags) << "after _close";

    // _init lets the port it holds go before it tries another.
    ASSERT_EQ(lib().initProc(2, table.data()), 2);
    EXPECT_EQ(lib().initProc(1, table.data()), portNone);
    EXPECT_EQ(flags(1), otherFlags);
    EXPECT_EQ(flags(2), otherFlags) << "after _init tried another port";
}

}  // namespace
