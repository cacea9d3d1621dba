#include "core/record_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "core/register_image.h"

namespace vexo {

namespace {

std::string failure(const std::string& what, const std::string& path, const std::string& reason)
{
    return what + " \"" + path + "\": " + reason;
}

std::string failure(const std::string& what, const std::string& path, int error)
{
    return failure(what, path, std::generic_category().message(error));
}

const std::string notRegular = "Not a regular file";

// The temporary files of the saves under way. A temporary file is made and registered, and
// renamed and forgotten, under the lock, so that a stop finds each one that exists.
struct UnfinishedSaves {
    std::mutex lock;
    std::vector<std::string> temporaries;
    bool abandoned = false;
};

UnfinishedSaves& unfinishedSaves()
{
    // Never destroyed: a stop may come while the program's statics are going.
    static auto* saves = new UnfinishedSaves;
    return *saves;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is on disk only once the folder itself is flushed; a failure
// here does not undo the save.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Follows symbolic links to the name that the data lives under. A name
// that is no link, or not there at all, is its own target; a dangling link
// gives the name it points to.
bool finalTarget(std::string& path, int& error)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string target(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n < 0) {
                error = errno;
                return false;
            }
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);
        }
        path = !target.empty() && target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    error = ELOOP;
    return false;
}

} // namespace

std::string snapshotText(const std::function<uint8_t(int32_t reg)>& readRegister)
{
    std::string text;
    for (int32_t reg = snapshotFirst; reg <= snapshotLast; ++reg)
        text += historyLine(reg, readRegister(reg)) + "\r\n";
    return text;
}

std::string historyText(const std::vector<std::string>& memoLines)
{
    std::string text;
    for (const std::string& line : memoLines)
        text += line + "\r\n";
    return text;
}

FileWriteResult writeFileReplacing(const std::string& path, std::string_view bytes)
{
    static std::atomic<unsigned> counter{0};

    // Messages name the file as the user chose it.
    std::string real = path;
    if (int linkError = 0; !finalTarget(real, linkError))
        return {false, failure("Cannot create file", path, linkError)};

    struct stat target {};
    const bool targetExists = ::stat(real.c_str(), &target) == 0;
    if (targetExists && S_ISDIR(target.st_mode))
        return {false, failure("Cannot create file", path, EISDIR)};
    // The rename would put a file where a device, FIFO or socket was (as
    // root, through a link to /dev/null, the system's own). Writing into
    // it instead could block, or reach a disk or a serial port.
    if (targetExists && !S_ISREG(target.st_mode))
        return {false, failure("Cannot create file", path, notRegular)};

    // A short name of its own, so that a target name near the length limit
    // still gets a temporary file.
    const std::string folder = folderOf(real);
    UnfinishedSaves& saves = unfinishedSaves();
    std::string temp;
    int fd = -1;
    {
        std::lock_guard lock(saves.lock);
        if (saves.abandoned)
            return {false, failure("Cannot create file", path, ECANCELED)};
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp = folder + "/.vexo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                return {false, failure("Cannot create file", path, errno)};
        }
        if (fd < 0)
            return {false, failure("Cannot create file", path, EEXIST)};
        saves.temporaries.push_back(temp);
    }

    int error = 0;
    if (targetExists && ::fchmod(fd, target.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && !writeAll(fd, bytes))
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    {
        std::lock_guard lock(saves.lock);
        // Abandoned meanwhile, the temporary file is gone and the target stays as it was.
        if (error == 0 && saves.abandoned)
            error = ECANCELED;
        if (error == 0 && ::rename(temp.c_str(), real.c_str()) != 0)
            error = errno;
        if (error != 0)
            ::unlink(temp.c_str());
        std::erase(saves.temporaries, temp);
    }
    if (error != 0)
        return {false, failure("Cannot write file", path, error)};
    syncFolder(folder);
    return {true, {}};
}

void abandonUnfinishedSaves()
{
    UnfinishedSaves& saves = unfinishedSaves();
    std::lock_guard lock(saves.lock);
    saves.abandoned = true;
    for (const std::string& temp : saves.temporaries)
        ::unlink(temp.c_str());
    saves.temporaries.clear();
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FileReadResult readWholeFile(const std::string& path, std::size_t limit)
{
    // Told apart before opening: opening a FIFO waits for a writer, and
    // reading a device such as /dev/zero never ends.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {false, {}, failure("Cannot open file", path, errno)};
    if (!S_ISREG(st.st_mode))
        return {false, {}, failure("Cannot open file", path, notRegular)};
    if (static_cast<std::uintmax_t>(st.st_size) > limit)
        return {false, {}, failure("Cannot read file", path, EFBIG)};

    // Non-blocking all through: the name may have been swapped for a FIFO
    // since, and some regular files (/proc/kmsg) block when read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {false, {}, failure("Cannot open file", path, errno)};
    FileReadResult result{true, {}, {}};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {false, {}, failure("Cannot open file", path, notRegular)};
    }
    char buffer[65536];
    for (;;) {
        // One byte past the limit tells a file that grew (or whose size
        // the folder does not tell, as in /proc) from one that fits. The
        // byte is added only where it cannot wrap: the limit may be SIZE_MAX.
        std::size_t room = limit - result.bytes.size();
        if (room < sizeof buffer)
            ++room;
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = {false, {}, failure("Cannot read file", path, errno)};
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
        if (result.bytes.size() > limit) {
            result = {false, {}, failure("Cannot read file", path, EFBIG)};
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace vexo
