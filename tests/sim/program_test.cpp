// The board-sim program, run as a user or a test script would run it.
#include "sim_host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace simtest;
namespace fs = std::filesystem;

namespace {

// Starts BOARD_SIM_PROGRAM with the given arguments, with its standard output going into a pipe
// that line() reads and its standard error going to /dev/null. If stop() was never called, the
// destructor kills the child and reaps it.
class Program {
public:
    explicit Program(std::vector<std::string> args)
    {
        // The program path becomes argv[0] and is also the file that posix_spawn runs.
        args.insert(args.begin(), BOARD_SIM_PROGRAM);
        // These pointers point into the strings in `args`, which stays alive until the spawn call
        // is done.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        // The exec family needs argv to end with a null pointer.
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        // Sends the program's error messages to /dev/null so they stay out of the test output.
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        out_ = out[0];
    }
    ~Program()
    {
        // stop() sets pid_ to -1, so a program that was already reaped is not killed or waited for
        // again.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    // The next line of its standard output, without the newline; nothing on time-out or end.
    std::optional<std::string> line(std::chrono::milliseconds timeout = 2000ms)
    {
        auto end = Clock::now() + timeout;
        for (;;) {
            // Lines already read in an earlier call are returned before any new wait.
            if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
                std::string l = buffered_.substr(0, nl);
                buffered_.erase(0, nl + 1);
                return l;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            pollfd p{out_, POLLIN, 0};
            // The added millisecond makes up for truncation: 0.6 ms left casts to 0, and without
            // it poll would return at once instead of waiting.
            if (left.count() < 0 || ::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0)
                return {};
            char buf[256];
            ssize_t n = ::read(out_, buf, sizeof buf);
            // A value of 0 means the program closed its output. Text with no newline stays in
            // buffered_ and is never returned.
            if (n <= 0)
                return {};
            buffered_.append(buf, n);
        }
    }

    // Exit status after the signal (or on its own when sig is 0); -1 if it did not end normally.
    int stop(int sig = SIGTERM)
    {
        // A signal of 0 just waits, for runs that end by themselves, such as bad arguments.
        if (sig)
            ::kill(pid_, sig);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A run killed by a signal gives -1, so an expected 0 after SIGTERM means the program
        // caught the signal and exited.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

fs::path scratchDir(const char* name)
{
    // The process id in the name keeps separate test runs from sharing a directory.
    fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(Program, PrintsPathLinksLogsRequestsAndStopsOnSignal)
{
    // Ctrl-C, a plain kill, and the terminal it runs in closing.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sig));
        fs::path dir = scratchDir("board-sim-prog");
        Program prog({"--link", dir.string(), "--port", "3"});
        auto path = prog.line();
        ASSERT_TRUE(path);
        EXPECT_EQ(fs::read_symlink(dir / "COM3"), *path);

        Host host((dir / "COM3").string());
        ASSERT_TRUE(host.isOpen());
        EXPECT_EQ(host.exchange(kProbe, 9).size(), 9u);
        auto logged = prog.line();
        ASSERT_TRUE(logged);
        // This is kProbe written as text, so the log line has to show the request exactly as it
        // was received.
        EXPECT_NE(logged->find("1E 03 8F 00 FF 01 AF"), std::string::npos) << *logged;

        EXPECT_EQ(prog.stop(sig), 0);
        // symlink_status does not follow the link, so a link whose target is gone still counts as
        // left behind.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "COM3")));
        fs::remove_all(dir);
    }
}

TEST(Program, QuietAndPacedRunLogsNothingAndTakesLineTime)
{
    Program prog({"--quiet", "--paced"});
    auto path = prog.line();
    ASSERT_TRUE(path);
    Host host(*path);
    auto start = Clock::now();
    EXPECT_EQ(host.exchange(kProbe, 9).size(), 9u);
    // The 16 bytes are kProbe's 7 bytes plus the 9-byte answer. The 1200 µs bound leaves some
    // margin under 1.39 ms.
    EXPECT_GE(Clock::now() - start, 1200us); // 16 bytes on the line: 1.39 ms
    EXPECT_EQ(prog.stop(), 0);
    // The program has exited, so this returns nothing only if --quiet kept every request out of
    // the output.
    EXPECT_FALSE(prog.line(100ms));
}

TEST(Program, HelpAndBadArguments)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"--help"}, 0},
        {{"--bogus"}, 2},
        {{"--link"}, 2},
        {{"--port", "3"}, 2}, // a port is only the name of a link
        {{"--link", "/tmp", "--port", "0"}, 2},
        {{"--link", "/tmp", "--port", "257"}, 2},
        {{"--link", "/tmp", "--port", "3x"}, 2},
    };
    for (const auto& c : cases) {
        Program prog(c.args);
        EXPECT_EQ(prog.stop(0), c.status) << testing::PrintToString(c.args);
    }
    // rfind with a position of 0 tests for a prefix: the help text has to start with this usage
    // line.
    Program help({"--help"});
    auto first = help.line();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rfind("usage: board-sim", 0), 0u);
}

} // namespace
