/*
 * Maps a port number to a device path. The path is either COMn under a directory taken from the
 * environment, or a device in one of three 32-wide Linux tty families. Returns false when the
 * number is out of range or the formatted path does not fit.
 */
#include "port_name.h"

#include <cstdio>
#include <cstdlib>

namespace tollan {

bool portDevicePath(int n, char* buf, std::size_t size)
{
    if (n < 1 || size == 0)
        return false;
    int written;
    // Empty counts as unset, as in most programs; it would otherwise name /COMn.
    const char* dir = std::getenv("TOLLAN_PORT_DIR");
    if (dir && *dir) {
        written = std::snprintf(buf, size, "%s/COM%d", dir, n);
    } else {
        struct Family {
            const char* prefix;
        };
        static constexpr Family families[] = {{"/dev/ttyUSB"}, {"/dev/ttyACM"}, {"/dev/ttyS"}};
        constexpr int perFamily = 32;
        // n = 33 gives family 1, index 0: /dev/ttyACM0. n = 97 gives family 3, which is refused.
        int family = (n - 1) / perFamily;
        if (family >= 3)
            return false;
        written = std::snprintf(buf, size, "%s%d", families[family].prefix, (n - 1) % perFamily);
    }
    // snprintf returns the length it needed, so a value of size or more means the path was cut
    // short.
    return written > 0 && static_cast<std::size_t>(written) < size;
}

}  // namespace tollan
