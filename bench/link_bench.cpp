// Exchange timing of the link library against the simulated board, unpaced and paced at
// 115200 baud, beside the targets and whether each is met; and what the pseudo-terminal that
// stands in for the line costs an exchange. Prints figures; run by hand: build/bin/link_bench [count]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "board_sim.h"
#include "port_folder.h"
#include "tollan.h"

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Figures {
    double medianMs;
    double p99Ms;
    double perSecond;
    double cpuMs;
};

template <typename Exchange>
Figures measure(int count, Exchange exchange)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    double cpu0 = threadCpuSeconds();
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto t0 = Clock::now();
        if (exchange(i) != 0) {
            std::fprintf(stderr, "exchange %d failed\n", i);
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = threadCpuSeconds() - cpu0;
    std::sort(times.begin(), times.end());
    return {times[static_cast<std::size_t>(count / 2)], times[static_cast<std::size_t>(count * 99 / 100)],
            count / wall, cpu * 1000.0 / count};
}

// How long a pseudo-terminal takes to hand a byte to a reader that waits for it in poll, as
// the library and the simulated board wait for each other's bytes: one byte every 0.3 ms
// from `from` to `to`. Median, ms.
double handOverMs(int from, int to, int count)
{
    std::atomic<Clock::rep> sentAt{0};
    std::vector<double> times;
    std::thread reader([&] {
        for (int i = 0; i < count; ++i) {
            pollfd p{to, POLLIN, 0};
            if (::poll(&p, 1, 1000) != 1)
                return;
            const auto now = Clock::now();
            std::uint8_t bytes[16];
            if (::read(to, bytes, sizeof bytes) > 0)
                times.push_back(std::chrono::duration<double, std::milli>(
                                    now - Clock::time_point(Clock::duration(sentAt.load())))
                                    .count());
        }
    });
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        sentAt = Clock::now().time_since_epoch().count();
        const std::uint8_t byte = 0x55;
        if (::write(from, &byte, 1) != 1)
            break;
    }
    reader.join();
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The same in both directions of a raw pseudo-terminal pair: {board to library, library to board}.
std::pair<double, double> ptyHandOversMs(int count)
{
    const int board = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (board < 0 || grantpt(board) != 0 || unlockpt(board) != 0)
        return {-1, -1};
    const int library = ::open(ptsname(board), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    if (library < 0 || tcgetattr(library, &tio) != 0)
        return {-1, -1};
    cfmakeraw(&tio);
    tcsetattr(library, TCSANOW, &tio);
    const std::pair<double, double> out{handOverMs(board, library, count), handOverMs(library, board, count)};
    ::close(library);
    ::close(board);
    return out;
}

const char* verdict(bool met)
{
    return met ? "met" : "not met";
}

}  // namespace

int main(int argc, char** argv)
{
    const int unpacedCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int pacedCount = std::max(50, unpacedCount / 40);
    constexpr double byteMs = 10.0 / 115200.0 * 1000.0;
    const double writeWireMs = 20 * byteMs;  // request 9, acknowledgement 2, reply 7, acknowledgement 2
    const double readWireMs = 24 * byteMs;   // request 10, acknowledgement 2, reply 10, acknowledgement 2

    boardsim::PortFolder ports;
    boardsim::Board board;
    board.linkAs(ports.path(), 1);

    void* lib = dlopen(TOLLAN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<TollanInit>(dlsym(lib, "_init"));
    auto close = reinterpret_cast<TollanClose>(dlsym(lib, "_close"));
    auto readData = reinterpret_cast<TollanReadData>(dlsym(lib, "_readData"));
    auto writeData = reinterpret_cast<TollanWriteData>(dlsym(lib, "_writeData"));

    DeviceEntry table[deviceCount] = {};
    table[0] = {kindIic, 0x46};
    table[1] = {kindCommand, 0xAF};
    table[6] = {kindRegisterOnly, 0};
    if (init(portSearch, table) != 1) {
        std::fprintf(stderr, "no board found\n");
        return 1;
    }

    auto write = [&](int i) {
        std::uint8_t v = static_cast<std::uint8_t>(i);
        return writeData(0, 0x40 + i % 63, &v, 1);
    };
    auto read = [&](int i) {
        std::uint8_t v = 0;
        return readData(0, 0x40 + i % 63, &v, 1);
    };

    std::printf("%-22s %7s %10s %10s %9s %8s %9s %13s\n", "exchange", "count", "median ms", "99% ms", "wire ms",
                "ratio", "cpu ms", "exchanges/s");
    auto row = [&](const char* name, int count, const Figures& f, double wire) {
        std::printf("%-22s %7d %10.4f %10.4f %9.4f %8.3f %9.4f %13.0f\n", name, count, f.medianMs, f.p99Ms, wire,
                    f.medianMs / wire, f.cpuMs, f.perSecond);
    };
    board.clearLog();
    const Figures unpacedWrite = measure(unpacedCount, write);
    row("write, unpaced", unpacedCount, unpacedWrite, writeWireMs);
    board.clearLog();
    row("read, unpaced", unpacedCount, measure(unpacedCount, read), readWireMs);
    board.clearLog();
    board.setPaced(true);
    const Figures pacedWrite = measure(pacedCount, write);
    row("write, paced 115200", pacedCount, pacedWrite, writeWireMs);
    board.clearLog();
    const Figures pacedRead = measure(pacedCount, read);
    row("read, paced 115200", pacedCount, pacedRead, readWireMs);

    // Unpaced, the exchange is all CPU on both sides. Paced, the library waits for the line, and
    // its CPU time is taken as far below the wall time when under a quarter of the median: it
    // wakes for each byte as the line delivers it, which costs more on a busy machine, while a
    // library that spun would be near the whole.
    std::printf("\n%-46s %22s\n", "target", "measured");
    auto target = [](const char* name, const std::string& measured, bool met) {
        std::printf("%-46s %22s   %s\n", name, measured.c_str(), verdict(met));
    };
    auto text = [](const char* format, double a, double b = 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, format, a, b);
        return std::string(buf);
    };
    for (auto [name, f, wire] :
         {std::tuple{"write", pacedWrite, writeWireMs}, std::tuple{"read", pacedRead, readWireMs}}) {
        target((std::string("paced ratio <= 1.05, ") + name).c_str(), text("%.3f", f.medianMs / wire),
               f.medianMs / wire <= 1.05);
    }
    target("unpaced >= 10000 write exchanges/s", text("%.0f/s", unpacedWrite.perSecond),
           unpacedWrite.perSecond >= 10000);
    for (auto [name, f] : {std::pair{"write", pacedWrite}, std::pair{"read", pacedRead}}) {
        target((std::string("cpu far below wall time (< 1/4), paced ") + name).c_str(),
               text("%.4f of %.4f ms", f.cpuMs, f.medianMs), f.cpuMs < f.medianMs / 4);
    }

    // What a paced exchange takes beyond the wire is about two hand-overs by the pseudo-terminal
    // that stands in for the line: the reply's last byte to the library, and the library's
    // next bytes to the board. The board's own timing is held to the wire's.
    const auto [toLibrary, toBoard] = ptyHandOversMs(1000);
    std::printf("\npaced, beyond the wire per exchange (median): write %.4f ms, read %.4f ms\n",
                pacedWrite.medianMs - writeWireMs, pacedRead.medianMs - readWireMs);
    std::printf("pseudo-terminal hand-over to a reader waiting in poll (median): board to library %.4f ms, "
                "library to board %.4f ms, both %.4f ms\n",
                toLibrary, toBoard, toLibrary + toBoard);

    close();
    dlclose(lib);
    return 0;
}
