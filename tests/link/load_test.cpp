// Loading the library must not run `_init` or touch any port: in ELF that name is the
// start-up routine's, so the library points the loader elsewhere.
#include "link_fixture.h"

#include <algorithm>
#include <dirent.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> openFiles()
{
    std::vector<std::string> targets;
    DIR* dir = ::opendir("/proc/self/fd");
    while (dirent* e = ::readdir(dir)) {
        char target[4096];
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0)
            targets.emplace_back(target, static_cast<std::size_t>(n));
    }
    ::closedir(dir);
    return targets;
}

TEST(Load, LoadingAloneOpensNoPortAndSendsNothing)
{
    linktest::PortDir ports;
    boardsim::Board board;
    board.linkAs(ports.path(), 1);
    auto before = openFiles();
    void* handle = ::dlopen(TOLLAN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto after = openFiles();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(board.requests().empty());
    // The board keeps the device open itself; loading must not add a descriptor for it.
    auto uses = [&](const std::vector<std::string>& files) {
        return std::count(files.begin(), files.end(), board.devicePath());
    };
    EXPECT_EQ(uses(after), uses(before)) << "the board's device was opened on load";

    // `_init` is the library's own function, reachable by its name.
    void* init = ::dlsym(handle, "_init");
    ASSERT_NE(init, nullptr);
    Dl_info info{};
    ASSERT_NE(::dladdr(init, &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libTollan.so"), std::string::npos);
    EXPECT_STREQ(info.dli_sname, "_init");
    for (const char* name : {"_getVer", "_close", "_readData", "_writeData"})
        EXPECT_NE(::dlsym(handle, name), nullptr) << name;
    auto getVer = reinterpret_cast<TollanGetVer>(::dlsym(handle, "_getVer"));
    EXPECT_EQ(getVer(), 0x1600);
    EXPECT_EQ(::dlclose(handle), 0);
    EXPECT_TRUE(board.requests().empty());
}

}  // namespace
