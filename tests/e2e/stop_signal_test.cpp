// The program ended by Ctrl-C, kill or the terminal closing: it ends as a
// signalled program does, and leaves the board's line as it found it, whatever
// it was doing when the signal came and whichever thread the signal reached.

#include "whole_program.h"

#include "line_mode.h"

#include "stop_signals.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A stop signal sent to the program by itself at a chosen moment: after the
// driver request `stopAfterRequest`, or as a save's temporary file is flushed.
// The thread that sent it then goes on slowly, as it would behind a USB round
// trip or a slow disk, while the signal is handled.
std::atomic<unsigned long> stopAfterRequest{0};
std::atomic<bool> stopAtSaveFlush{false};

void stopHereAndGoOnSlowly()
{
    ::kill(::getpid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

} // namespace

// This executable's ioctl and fsync stand in for the C library's, for the
// link library and the program alike.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    const int result = static_cast<int>(::syscall(SYS_ioctl, fd, request, arg));
    const int why = errno;
    unsigned long armed = request;
    if (request != 0 && stopAfterRequest.compare_exchange_strong(armed, 0))
        stopHereAndGoOnSlowly();
    errno = why;
    return result;
}

extern "C" int fsync(int fd)
{
    char link[64];
    char name[4096] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const bool temporary = ::readlink(link, name, sizeof name - 1) > 0 && std::strstr(name, "/.vexo-");
    if (temporary && stopAtSaveFlush.exchange(false))
        stopHereAndGoOnSlowly();
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using namespace wholeprogram;

using namespace std::chrono_literals;

// Starts a program with its output going nowhere, in `folder` when one is given;
// -1 when it cannot be started.
pid_t spawnQuietly(char* const argv[], char* const envp[], const char* folder = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder)
        posix_spawn_file_actions_addchdir_np(&actions, folder);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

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
    return spawnQuietly(argv, envp.data(), folder.c_str());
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

using testsupport::lineExclusive;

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
        EXPECT_FALSE(lineExclusive(board.devicePath())) << "the line was left in exclusive mode";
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

// The simulated board as a program of its own, on COM1 of the port folder:
// a process that forks must have no other thread, whose locks (the memory
// allocator's among them) the child would inherit held.
class BoardProcess {
public:
    explicit BoardProcess(const std::string& portFolder) : link_(portFolder + "/COM1")
    {
        char program[] = BOARD_SIM_PROGRAM;
        char quiet[] = "--quiet";
        char linkOption[] = "--link";
        std::string folder = portFolder;
        char* argv[] = {program, quiet, linkOption, folder.data(), nullptr};
        pid_ = spawnQuietly(argv, environ);
        for (auto end = std::chrono::steady_clock::now() + 10s; pid_ > 0 && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(10ms)) {
            std::error_code missing;
            device_ = fs::read_symlink(link_, missing).string();
            if (!device_.empty())
                break;
        }
    }
    ~BoardProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    // The pseudo-terminal's path; empty when the board did not come up.
    const std::string& devicePath() const { return device_; }

private:
    std::string link_;
    std::string device_;
    pid_t pid_ = -1;
};

// The program run in this process, as its main() runs it, and stopped there.
class StoppedProgram : public WholeProgram {
protected:
    // Runs the program in a child process of its own, with the stop signals
    // caught as main() catches them; gives the signal that ended the child, 0
    // for an exit, -1 for still running after a while.
    int endedByInChild(const std::vector<Step>& steps)
    {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            catchStopSignals();
            runProgram(steps);
            ::_exit(0);
        }
        const int ended = endedBy(pid);
        if (ended < 0)
            stopForGood(pid);
        return ended;
    }

    static Step exit()
    {
        return [](TForm1& f) { userClick(*f.imgExit); };
    }
};

struct ThreadMask {
    std::string name;
    unsigned long long blocked = 0;
};

std::vector<ThreadMask> threadMasks()
{
    std::vector<ThreadMask> threads;
    // Thread names are cut to 15 characters.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        ThreadMask thread;
        std::getline(std::ifstream(task.path() / "comm"), thread.name);
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0)
                thread.blocked = std::stoull(line.substr(7), nullptr, 16);
        threads.push_back(thread);
    }
    return threads;
}

bool blocksStopSignals(const ThreadMask& thread)
{
    const auto bit = [](int sig) { return 1ULL << (sig - 1); };
    const unsigned long long all = bit(SIGINT) | bit(SIGTERM) | bit(SIGHUP);
    return (thread.blocked & all) == all;
}

// No thread can be handed a stop signal to run a handler on, not even those
// Qt starts later for its pool and its file dialogs: the one thread that waits
// for the signals takes them.
TEST_F(StoppedProgram, EveryThreadKeepsThemBlockedWhateverThreadsQtStarts)
{
    catchStopSignals();
    boardsim::Board board;
    board.linkAs(ports.path(), 1);
    std::vector<ThreadMask> threads;
    const int result = runProgram({
        [&](TForm1& f) {
            // A task done leaves its pool thread waiting for the next.
            QSemaphore done;
            QThreadPool::globalInstance()->start([&] { done.release(); });
            done.acquire();
            withQtDialogs([&] { userTrigger(*f.Open1); },
                          [&](QFileDialog& dialog) {
                              threads = threadMasks();
                              dialog.reject();
                          });
        },
        exit(),
    });
    EXPECT_EQ(result, 0);

    // The waiting thread has them unblocked while it waits, as sigwaitinfo does.
    std::vector<std::string> names;
    for (const ThreadMask& thread : threads) {
        names.push_back(thread.name);
        if (thread.name != "stop signals") {
            EXPECT_TRUE(blocksStopSignals(thread)) << thread.name << " blocks only " << std::hex << thread.blocked;
        }
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "stop signals"), 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "Thread (pooled)"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "QFileInfoGather"), names.end());
}

// A signal while the library opens the board's port, between its driver
// requests: the port is still let go, out of exclusive mode, and the program
// ends by that signal.
TEST_F(StoppedProgram, InTheMiddleOfThePortsOpenItStillLetsThePortGo)
{
    const BoardProcess board(ports.path());
    ASSERT_FALSE(board.devicePath().empty());
    const std::pair<unsigned long, const char*> moments[] = {
        {TIOCEXCL, "after exclusive mode was set"},
        {TIOCMBIS, "after DTR was raised"},
    };
    for (const auto& [request, moment] : moments) {
        SCOPED_TRACE(moment);
        stopAfterRequest = request;
        EXPECT_EQ(endedByInChild({exit()}), SIGTERM);
        EXPECT_FALSE(lineExclusive(board.devicePath())) << "the line was left in exclusive mode";
    }
    stopAfterRequest = 0;
}

// A signal while a snapshot is being saved over an older one: the older one
// stays as it was, and the save's temporary file goes with the program.
TEST_F(StoppedProgram, InTheMiddleOfASaveItLeavesNoTemporaryFile)
{
    const BoardProcess board(ports.path());
    ASSERT_FALSE(board.devicePath().empty());
    const std::string snapshot = file("snapshot.csv", "0x40, 0x00\r\n");
    const int ended = endedByInChild({
        [&](TForm1& f) {
            dialogs.fileNames = {QString::fromStdString(snapshot)};
            dialogs.answers = {true}; // overwrite
            stopAtSaveFlush = true;
            userTrigger(*f.SaveRegisterDump);
        },
        exit(),
    });
    EXPECT_EQ(ended, SIGTERM);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"snapshot.csv"});
    EXPECT_EQ(testsupport::readFile(snapshot), "0x40, 0x00\r\n");
}

} // namespace
