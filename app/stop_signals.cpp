#include "stop_signals.h"

#include "core/record_files.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set once a stop has begun; never cleared, the program is ending.
std::atomic<bool> stopping{false};
// Held around each call into the library; the stop takes it for good.
std::mutex callLock;
// Guards the release function against the library's unloading.
std::mutex releaseLock;
TollanClose releaseProc = nullptr;

void releasePort()
{
    std::lock_guard lock(releaseLock);
    if (releaseProc)
        releaseProc();
}

[[noreturn]] void endBy(int sig)
{
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    ::sigaction(sig, &original, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // The default action ends the whole program, as the signal would have without us.
    ::raise(sig);
    ::_exit(128 + sig);
}

[[noreturn]] void stopOn(int sig)
{
    stopping.store(true);
    // Each `_close` cuts short the call under way and returns once it has ended. A call that
    // began just before the flag was set may still start after one, so until the program's
    // thread is out of the library for good, close again.
    for (;;) {
        releasePort();
        if (callLock.try_lock())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    releasePort();
    vexo::abandonUnfinishedSaves();
    endBy(sig);
}

[[noreturn]] void waitForStopSignals(sigset_t set)
{
    pthread_setname_np(pthread_self(), "stop signals");
    // Interrupted waits (a stop and continue of the process) are simply made again.
    for (;;) {
        siginfo_t info {};
        const int sig = ::sigwaitinfo(&set, &info);
        if (sig > 0)
            stopOn(sig);
    }
}

} // namespace

void catchStopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    bool any = false;
    for (int sig : stopSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaddset(&set, sig);
        any = true;
    }
    if (!any)
        return;
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitForStopSignals, set).detach();
}

void releaseOnStopSignal(TollanClose release)
{
    std::lock_guard lock(releaseLock);
    releaseProc = release;
}

LibraryCall::LibraryCall()
{
    callLock.lock();
    if (stopping.load()) {
        // The stop thread ends the program as soon as it has this lock.
        callLock.unlock();
        for (;;)
            ::pause();
    }
}

LibraryCall::~LibraryCall()
{
    callLock.unlock();
}
