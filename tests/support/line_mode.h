// Whether a serial line was left in exclusive mode, as the next user of the line meets it.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

// The driver turns away a new open of a line in exclusive mode, except root's, which may ask.
inline bool lineExclusive(const std::string& device)
{
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    int on = 0;
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &on), 0);
    ::close(fd);
    return on != 0;
}

}  // namespace testsupport
