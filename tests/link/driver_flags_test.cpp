// The search must leave each port it tries with the driver flags and the exclusive mode it
// found, and the board's port gets them back whenever the library lets it go, also when a
// `_close` from another thread comes in the middle of a call. The library is reached through
// dlopen as the program reaches it; this executable exports its own ioctl, which the
// library's calls bind to ahead of the C library's, and plays a serial driver on the
// simulated boards' lines.
#include "link_fixture.h"
#include "line_mode.h"

#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <linux/serial.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The flags word of each port played here, by device number. Changed by the library's calls
// and read by the test once they have returned.
std::map<dev_t, int> portFlags;

// A driver request that holds the calling thread once it is done, until the test lets it go:
// a USB adapter answers each request after a round trip, and another thread can come in then.
class Pause {
public:
    void arm(unsigned long request, dev_t device)
    {
        std::lock_guard lock(mutex_);
        request_ = request;
        device_ = device;
        state_ = State::Armed;
    }
    void holdIfArmed(int fd, unsigned long request)
    {
        std::unique_lock lock(mutex_);
        if (state_ != State::Armed || request != request_)
            return;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || st.st_rdev != device_)
            return;
        state_ = State::Holding;
        changed_.notify_all();
        changed_.wait(lock, [this] { return state_ == State::Released; });
    }
    bool waitUntilHolding()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return state_ == State::Holding; });
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        state_ = State::Released;
        changed_.notify_all();
    }

private:
    enum class State { Idle, Armed, Holding, Released };
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Idle;
    unsigned long request_ = 0;
    dev_t device_ = 0;
};
Pause heldRequest;

int driverRequest(int fd, unsigned long request, void* arg)
{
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

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    const int result = driverRequest(fd, request, arg);
    const int why = errno;
    heldRequest.holdIfArmed(fd, request);
    errno = why;
    return result;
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
    int& flags(int n) { return portFlags[device(n)]; }
    dev_t device(int n)
    {
        struct stat st{};
        EXPECT_EQ(::stat(ports_.com(n).c_str(), &st), 0);
        return st.st_rdev;
    }
    bool exclusive(int n) { return testsupport::lineExclusive(ports_.com(n)); }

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

// The silent port's probe waits 1.8 s for an answer; a `_close` from another thread then
// cuts it short, and the search goes no further.
TEST_F(DriverFlags, ACloseFromAnotherThreadEndsTheSearchWhereItIs)
{
    ::setenv("TOLLAN_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();
    auto table = defaultTable();
    int32_t found = -2;
    std::thread search([&] { found = lib().initProc(portSearch, table.data()); });
    const bool probed = board().waitForRequests(1, std::chrono::seconds(10));
    const int32_t closed = lib().closeProc();
    search.join();
    const std::string trace = ::testing::internal::GetCapturedStderr();
    ::unsetenv("TOLLAN_DEBUG");
    ASSERT_TRUE(probed);

    // _close waited for the search, which had let the silent port go already.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(found, portNone);
    EXPECT_TRUE(good_.requests().empty()) << "the search went on to COM2";
    EXPECT_EQ(trace, "Tollan: " + ports_.com(1) + ": probe cut short: the library is closing\n");
    EXPECT_EQ(flags(1), otherFlags);
    EXPECT_FALSE(exclusive(1));

    // The library is not left closing: the next search finds the board.
    EXPECT_EQ(lib().initProc(portSearch, table.data()), 2);
}

// Whichever driver request of the open a `_close` from another thread comes after, the
// board's port ends as it was found once both calls have returned.
TEST_F(DriverFlags, ACloseFromAnotherThreadDuringTheOpenLeavesThePortAsFound)
{
    const std::pair<unsigned long, const char*> steps[] = {
        {TIOCEXCL, "exclusive mode"},
        {TIOCGSERIAL, "flags read"},
        {TIOCSSERIAL, "low latency set"},
        {TIOCMBIS, "DTR raised"},
    };
    auto table = defaultTable();
    for (const auto& [request, step] : steps) {
        SCOPED_TRACE(step);
        heldRequest.arm(request, device(2));
        std::thread open([&] { lib().initProc(2, table.data()); });
        const bool holding = heldRequest.waitUntilHolding();
        std::thread close([&] { lib().closeProc(); });
        // Time for the close to begin waiting; the end must be the same if it has not.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        heldRequest.release();
        open.join();
        close.join();
        ASSERT_TRUE(holding);
        EXPECT_EQ(flags(2), otherFlags);
        EXPECT_FALSE(exclusive(2));
    }
}

}  // namespace
