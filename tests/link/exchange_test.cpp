// The library's own acknowledgement failing after a complete reply: a line that stops
// taking bytes. A socket pair stands in for the line, since a pseudo-terminal loses its
// received bytes when the far end hangs up.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "exchange.h"
#include "packet.h"
#include "tollan.h"

namespace {

class HostAckFails : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
        tollan::adoptPort(fds_[0]);
    }
    void TearDown() override
    {
        if (peer_.joinable())
            peer_.join();
        tollan::closePort();
        ::close(fds_[1]);
    }
    // The board: takes the request, stops reading, then sends acknowledgement and reply.
    void answerThenDeafen(std::size_t requestSize, std::size_t replySize)
    {
        peer_ = std::thread([=, this] {
            std::vector<std::uint8_t> request(requestSize);
            std::size_t got = 0;
            while (got < requestSize) {
                ssize_t r = ::read(fds_[1], request.data() + got, requestSize - got);
                if (r <= 0)
                    return;
                got += static_cast<std::size_t>(r);
            }
            ::shutdown(fds_[1], SHUT_RD);
            std::vector<std::uint8_t> answer(2 + replySize, 0x55);
            answer[0] = 0x1F;
            answer[1] = 0x00;
            (void)!::write(fds_[1], answer.data(), answer.size());
        });
    }
    int fds_[2] = {-1, -1};
    std::thread peer_;
};

TEST_F(HostAckFails, ReadExchangeGivesFive)
{
    std::uint8_t request[tollan::maxPacket];
    std::size_t n = tollan::buildRead(request, 0, DeviceEntry{kindIic, 0x46}, 0x40, 1);
    answerThenDeafen(n, 1 + 9);
    std::uint8_t dest[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(tollan::readExchange(request, dest, 6), readHostAckNotSent);
    EXPECT_EQ(dest[0], 0xEE);  // untouched on failure
}

TEST_F(HostAckFails, WriteExchangeGivesFour)
{
    std::uint8_t request[tollan::maxPacket];
    const std::uint8_t value = 0x3F;
    std::size_t n = tollan::buildWrite(request, 0, DeviceEntry{kindIic, 0x46}, 0x40, &value, 1);
    answerThenDeafen(n, 7);
    EXPECT_EQ(tollan::writeExchange(request), writeHostAckNotSent);
}

}  // namespace
