// A fresh folder named by TOLLAN_PORT_DIR, where the link library looks for its ports, for
// simulated boards to place their COMn links in; removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace boardsim {

class PortFolder {
public:
    PortFolder()
    {
        char pattern[] = "/tmp/vexo-ports-XXXXXX";
        if (const char* made = ::mkdtemp(pattern))
            path_ = made;
        ::setenv("TOLLAN_PORT_DIR", path_.c_str(), 1);
    }
    ~PortFolder()
    {
        ::unsetenv("TOLLAN_PORT_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PortFolder(const PortFolder&) = delete;
    PortFolder& operator=(const PortFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string com(int n) const { return path_ + "/COM" + std::to_string(n); }

private:
    std::string path_;
};

} // namespace boardsim
