// The program itself, started as from a terminal against a simulated board and
// ended there by Ctrl-C, kill or the terminal closing: it ends as a signalled
// program does, and leaves the board's line as it found it.

#include "packet_text.h"
#include "temp_folder.h"

#include "board_sim.h"
#include "port_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Started in `folder`, on Qt's offscreen platform, finding its board through
// TOLLAN_PORT_DIR; output goes nowhere.
pid_t startProgram(const std::string& folder)
{
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = VEXO_PROGRAM;
    char* argv[] = {program, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The start-up has read the last register of the image: the port is open and
// the program is about to wait for its user.
bool startedUp(const boardsim::Board& board)
{
    const std::string last = packet({0x10, 0x01, 0x46, 0x68, 1, 0});
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
        const auto requests = board.requests();
        if (std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.hex() == last; }))
            return true;
    }
    return false;
}

// How the process ended: the signal that ended it, 0 for an exit, -1 for
// still running after a while.
int endedBy(pid_t pid)
{
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return -1;
}

void stopForGood(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(StopSignal, EndsTheProgramAndLeavesTheLineAsFound)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sig));
        boardsim::PortFolder ports;
        boardsim::Board board;
        board.linkAs(ports.path(), 1);
        testsupport::TempFolder folder;
        const pid_t pid = startProgram(folder.path().string());
        ASSERT_GT(pid, 0);
        if (!startedUp(board)) {
            stopForGood(pid);
            FAIL() << "the program never read the board";
        }

        ::kill(pid, sig);
        const int ended = endedBy(pid);
        if (ended < 0)
            stopForGood(pid);
        EXPECT_EQ(ended, sig) << "ended as a signalled program ends";

        // Exclusive mode left on would turn away the next start, for anyone but root.
        const int fd = ::open(board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        int exclusive = -1;
        EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << "the line was left in exclusive mode";
        ::close(fd);
    }
}

// A signal ignored when the program starts (nohup, a shell's background job)
// stays ignored.
TEST(StopSignal, OneIgnoredAtTheStartStaysIgnored)
{
    boardsim::PortFolder ports;
    boardsim::Board board;
    board.linkAs(ports.path(), 1);
    testsupport::TempFolder folder;
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &before);
    const pid_t pid = startProgram(folder.path().string());
    ::sigaction(SIGHUP, &before, nullptr);
    ASSERT_GT(pid, 0);
    if (!startedUp(board)) {
        stopForGood(pid);
        FAIL() << "the program never read the board";
    }

    ::kill(pid, SIGHUP);
    std::this_thread::sleep_for(300ms);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "ended by an ignored SIGHUP";
    ::kill(pid, SIGTERM);
    const int ended = endedBy(pid);
    if (ended < 0)
        stopForGood(pid);
    EXPECT_EQ(ended, SIGTERM);
}

} // namespace
