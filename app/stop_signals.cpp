#include "stop_signals.h"

#include <atomic>
#include <csignal>

#include <pthread.h>

namespace {

std::atomic<TollanClose> releaseProc{nullptr};
static_assert(std::atomic<TollanClose>::is_always_lock_free, "read in a signal handler");

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : stopSignals)
        sigaddset(&set, sig);
    return set;
}

extern "C" void releaseAndStop(int sig)
{
    // The library's close is ioctl and close calls only. A close already under way, cut
    // short here, is simply done again.
    if (TollanClose release = releaseProc.load())
        release();
    // SA_RESETHAND has put the default action back: raised again, the signal ends the
    // program as soon as this returns, as it would have without the handler.
    ::raise(sig);
}

} // namespace

void blockStopSignals()
{
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void catchStopSignals()
{
    for (int sig : stopSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = releaseAndStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void releaseOnStopSignal(TollanClose release)
{
    releaseProc.store(release);
}
