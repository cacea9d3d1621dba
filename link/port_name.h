// Which device a port number names on Linux.
#pragma once

#include <cstddef>

namespace tollan {

// Writes the device path of port n (1 to 256) into buf: TOLLAN_PORT_DIR/COMn when that
// variable is set and not empty; otherwise COM1-32 are /dev/ttyUSB0-31, COM33-64
// /dev/ttyACM0-31 and COM65-96 /dev/ttyS0-31. False when n names no device (or the path does
// not fit).
bool portDevicePath(int n, char* buf, std::size_t size);

}  // namespace tollan
