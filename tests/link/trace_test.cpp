// Why the search passed a port over, for a user who finds no board: with TOLLAN_DEBUG=1 the
// library writes one line per port it tries to standard error, and nothing otherwise.
#include "link_fixture.h"

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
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
        const int found = lib().init(portSearch, table.data());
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
TEST_F(SearchTrace, APortWithoutPermissionSaysSo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open any device";
    ::chmod(ports_.com(4).c_str(), 0);
    ::setenv("TOLLAN_DEBUG", "1", 1);
    EXPECT_NE(search().find("/COM4: cannot open: Permission denied\n"), std::string::npos);
}

}  // namespace
