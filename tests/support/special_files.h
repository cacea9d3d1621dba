// Names that are there but are no regular file: FIFOs, device nodes, links to /dev/zero;
// and a way to keep a test that goes wrong from reaching the system's own devices.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// A FIFO at `path` with a writer standing by: should anyone open it for reading, it gets
// `bytes` and the end of the file, so that code that wrongly waits on the FIFO goes on
// (and its test fails) instead of hanging. The writer stops when the object goes.
class FedFifo {
public:
    FedFifo(const std::string& path, std::string bytes) : path_(path), bytes_(std::move(bytes))
    {
        made_ = ::mkfifo(path.c_str(), 0644) == 0;
        if (made_)
            writer_ = std::thread([this] { feed(); });
    }
    ~FedFifo()
    {
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
    }
    FedFifo(const FedFifo&) = delete;
    FedFifo& operator=(const FedFifo&) = delete;

    bool made() const { return made_; }
    // A reader opened it.
    bool fed() const { return fed_; }

private:
    void feed()
    {
        // Opening the writing end without blocking fails until a reader has the FIFO open.
        while (!stop_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                fed_ = true;
                [[maybe_unused]] const ssize_t n = ::write(fd, bytes_.data(), bytes_.size());
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string path_;
    std::string bytes_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> fed_{false};
    std::thread writer_;
};

// A character device node like the system's /dev/null (1, 3) or /dev/full (1, 7). Only root
// may make one: others are refused with EPERM, left in errno (see deviceNodeRefused).
inline bool makeCharNode(const std::string& path, unsigned major, unsigned minor)
{
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(major, minor)) == 0;
}

// After a failed make: it failed only because this user may not make device nodes, and the
// test is to be skipped with this reason.
inline bool deviceNodeRefused()
{
    return errno == EPERM;
}
inline constexpr const char* deviceNodeNeedsRoot = "only root may make a device node (mknod: Operation not permitted)";

// While in scope, the calling thread's file access is checked as the user nobody's when the
// process runs as root (setfsuid drops root's file capabilities with it); otherwise nothing
// changes. Under it a save that wrongly replaced what a link leads to cannot replace the
// system's /dev/null or /dev/full, as it could under root: no ordinary user may write in
// /dev. The test's own folder has to be open to that user (0777).
class OrdinaryFileAccess {
public:
    OrdinaryFileAccess()
    {
        if (::geteuid() != 0)
            return;
        const unsigned nobody = 65534;
        ::setfsgid(nobody);
        ::setfsuid(nobody);
        active_ = true;
    }
    ~OrdinaryFileAccess()
    {
        if (active_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    OrdinaryFileAccess(const OrdinaryFileAccess&) = delete;
    OrdinaryFileAccess& operator=(const OrdinaryFileAccess&) = delete;

    // Checked with the thread's own file-access ids, as a save would be.
    static bool mayWriteIn(const char* folder) { return ::faccessat(AT_FDCWD, folder, W_OK, AT_EACCESS) == 0; }

private:
    bool active_ = false;
};

inline bool isCharNode(const std::string& path, unsigned major, unsigned minor)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == ::makedev(major, minor);
}

}  // namespace testsupport
