// Why the search passed a port over, for a user who finds no board: with TOLLAN_DEBUG=1 the
// library writes one line per port it tries to standard error, and nothing otherwise.
#include "link_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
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

// A user outside the serial devices' group sees why; root opens everything, so only others
// can see this one.
// Root may open any device, so under root the port is tried by a child that has become an
// ordinary user.
TEST_F(SearchTrace, APortWithoutPermissionSaysSo)
{
    ::chmod(ports_.path().c_str(), 0755);
    ::chmod(ports_.com(4).c_str(), 0);
    ::setenv("TOLLAN_DEBUG", "1", 1);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDERR_FILENO);
        const uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(2);
        auto table = defaultTable();
        ::_exit(lib().initProc(4, table.data()) == portNone ? 0 : 1);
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
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(written, "Tollan: " + ports_.com(4) + ": cannot open: Permission denied\n");
}

}  // namespace
