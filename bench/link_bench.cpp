// Exchange timing of the link library against the simulated board, unpaced and paced at
// 115200 baud. Prints figures; run by hand: build/bin/link_bench [count]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <string>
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
    row("write, unpaced", unpacedCount, measure(unpacedCount, write), writeWireMs);
    board.clearLog();
    row("read, unpaced", unpacedCount, measure(unpacedCount, read), readWireMs);
    board.clearLog();
    board.setPaced(true);
    row("write, paced 115200", pacedCount, measure(pacedCount, write), writeWireMs);
    board.clearLog();
    row("read, paced 115200", pacedCount, measure(pacedCount, read), readWireMs);
    std::printf("targets: paced ratio <= 1.05; unpaced >= 10000 write exchanges/s; cpu far below wall time\n");

    close();
    dlclose(lib);
    return 0;
}
