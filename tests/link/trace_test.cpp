// Why the search passed a port over, for a user who finds no board: with TOLLAN_DEBUG=1 the
// library writes one line per port it tries to standard error, and nothing otherwise.
#include "link_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_folder.h"

namespace {

using namespace linktest;

// COM1 silent, COM2 missing, COM3 held by another program, COM4 a plain file, COM5 a
// socket, and the board on COM6.
class SearchTrace : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        board().injectFault(boardsim::Fault::Silent, -1);
        held_.linkAs(ports_.path(), 3);
        holder_ = ::open(ports_.com(3).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(holder_, 0);
        ASSERT_EQ(::flock(holder_, LOCK_EX | LOCK_NB), 0);
        std::ofstream(ports_.com(4)) << "not a serial line\n";
        socket_ = testsupport::bindSocketAt(ports_.com(5));
        ASSERT_GE(socket_, 0);
        good_.linkAs(ports_.path(), 6);
    }
    void TearDown() override
    {
        ::unsetenv("TOLLAN_DEBUG");
        ::close(holder_);
        ::close(socket_);
        BoardTest::TearDown();
    }
    // What a search writes to standard error.
    std::string search()
    {
        auto table = defaultTable();
        ::testing::internal::CaptureStderr();
        const int found = lib().initProc(portSearch, table.data());
        std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(found, 6);
        return written;
    }

    boardsim::Board held_;
    boardsim::Board good_;
    int holder_ = -1;
    int socket_ = -1;
};

TEST_F(SearchTrace, OneLinePerPortTriedWithWhyItWasPassedOver)
{
    ::setenv("TOLLAN_DEBUG", "1", 1);
    const std::string com = "Tollan: " + ports_.path() + "/COM";
    EXPECT_EQ(search(), com + "1: silent\n" +                                              //
                            com + "2: cannot open: No such file or directory\n" +         //
                            com + "3: held by another program\n" +                        //
                            com + "4: cannot open: Inappropriate ioctl for device\n" +    //
                            com + "5: cannot open: No such device or address\n" +         //
                            com + "6: board answered\n");
}

TEST_F(SearchTrace, NothingIsWrittenWithoutItAndNoFileIsMade)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder inside(folder.path());
    for (const char* value : {static_cast<const char*>(nullptr), "0"}) {
        if (value)
            ::setenv("TOLLAN_DEBUG", value, 1);
        EXPECT_EQ(search(), "") << (value ? value : "unset");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// What a search of one port writes to standard error when made by a child process that
// first runs `become`; a child that could not become what it should exits with 2.
std::string traceOfChild(int port, bool (*become)())
{
    ::setenv("TOLLAN_DEBUG", "1", 1);
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDERR_FILENO);
        if (!become())
            ::_exit(2);
        auto table = defaultTable();
        ::_exit(Library::get().initProc(port, table.data()) == portNone ? 0 : 1);
    }
    ::close(out[1]);
    std::string written;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            written.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return written;
}

// A user outside the serial devices' group sees why. Root may open any device, so under
// root the port is tried by a child that has become an ordinary user.
TEST_F(SearchTrace, APortWithoutPermissionSaysSo)
{
    ::chmod(ports_.path().c_str(), 0755);
    ::chmod(ports_.com(4).c_str(), 0);
    const std::string written = traceOfChild(4, [] {
        const uid_t nobody = 65534;
        return ::geteuid() != 0 || (::setgid(nobody) == 0 && ::setuid(nobody) == 0);
    });
    EXPECT_EQ(written, "Tollan: " + ports_.com(4) + ": cannot open: Permission denied\n");
}

// A line in exclusive mode is refused by the driver itself, whether a program holds it that
// way or one ended without letting it go; no lock is involved, so it is not told as held.
// Root opens such a line all the same, so under root the child gives up that privilege.
TEST_F(SearchTrace, APortInExclusiveModeIsToldApartFromAHeldOne)
{
    boardsim::Board exclusive;
    exclusive.linkAs(ports_.path(), 7);
    const int keeper = ::open(ports_.com(7).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(keeper, 0);
    ASSERT_EQ(::ioctl(keeper, TIOCEXCL), 0);
    const std::string written = traceOfChild(7, [] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        data[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective &= ~CAP_TO_MASK(CAP_SYS_ADMIN);
        return ::syscall(SYS_capset, &header, data) == 0;
    });
    ::close(keeper);
    EXPECT_EQ(written, "Tollan: " + ports_.com(7) +
                           ": in exclusive use: another program has it open in exclusive mode, "
                           "or one ended without letting it go\n");
}

}  // namespace
