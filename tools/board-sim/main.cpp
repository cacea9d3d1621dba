// board-sim: a simulated evaluation board on a pseudo-terminal, for trying the program and
// the link library without hardware.
#include "board_sim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include <pthread.h>

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to, "usage: board-sim [--link DIR [--port N]] [--paced] [--quiet]\n"
                     "\n"
                     "Runs a simulated board on a pseudo-terminal until SIGINT, SIGTERM or SIGHUP.\n"
                     "The first line of output is the device path; then one line per request.\n"
                     "\n"
                     "  --link DIR  also make the symbolic link DIR/COMn to the device\n"
                     "  --port N    the n in COMn (1 to 256, default 1)\n"
                     "  --paced     answer at the speed of a 115200 baud line\n"
                     "  --quiet     do not print the requests\n"
                     "  --help      show this text\n");
}

} // namespace

int main(int argc, char** argv)
{
    boardsim::Options options;
    options.logToStdout = true;
    std::string linkDir;
    int port = 0;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "board-sim: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--link") {
            linkDir = value();
        } else if (arg == "--port") {
            const char* v = value();
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || n < 1 || n > 256) {
                std::fprintf(stderr, "board-sim: bad port '%s' (1 to 256)\n", v);
                return 2;
            }
            port = static_cast<int>(n);
        } else if (arg == "--paced") {
            options.paced = true;
        } else if (arg == "--quiet") {
            options.logToStdout = false;
        } else {
            std::fprintf(stderr, "board-sim: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    if (port != 0 && linkDir.empty()) {
        std::fprintf(stderr, "board-sim: --port goes with --link\n");
        return 2;
    }

    // Blocked before the board thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The terminal it was started from closing ends it too, and the link must go with it.
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        boardsim::Board board(options);
        // The link first: whoever reads the path line may go straight to the link.
        std::string link;
        if (!linkDir.empty()) {
            link = board.linkAs(linkDir, port ? port : 1);
            std::fprintf(stderr, "board-sim: %s -> %s\n", link.c_str(), board.devicePath().c_str());
        }
        std::printf("%s\n", board.devicePath().c_str());
        std::fflush(stdout);

        int sig = 0;
        sigwait(&stopSignals, &sig);

        // Leave no link pointing at a device that is gone, but keep one somebody else replaced.
        std::error_code ec;
        if (!link.empty() && std::filesystem::read_symlink(link, ec) == board.devicePath())
            std::filesystem::remove(link, ec);
        // Not the board's orderly stop: its thread may be stuck writing the log into a pipe
        // nobody reads. The kernel closes the pseudo-terminal.
        std::_Exit(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "board-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
