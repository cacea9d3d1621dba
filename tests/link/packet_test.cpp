// Request layouts byte for byte, and port naming.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "packet.h"
#include "port_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes a builder reports writing, so a whole layout compares in one EXPECT_EQ; length
// is the builder's return value, not the buffer's size.
Bytes packet(const std::uint8_t* request, std::size_t length) { return Bytes(request, request + length); }

// Entries 0, 1 and 6 of the application's table, plus an SPI variant of entry 0 for the SPI
// layouts.
const DeviceEntry i2cCodec{kindIic, 0x46};
const DeviceEntry spiCodec{kindSpi, 0};
const DeviceEntry interfaceProcessor{kindCommand, 0xAF};
const DeviceEntry receiver{kindRegisterOnly, 0};

// Each request ends in a two-byte checksum, high byte first, summing every byte before it; for
// setup entry 6 that is 0x1E + 0x03 + 0x56 + 0x00 + 0x04 = 0x7B, which appears as 00 7B.
TEST(Packet, ProbeAndSetupPackets)
{
    std::uint8_t r[tollan::maxPacket];
    EXPECT_EQ(packet(r, tollan::buildProbe(r)), (Bytes{0x1E, 0x03, 0x8F, 0x00, 0xFF, 0x01, 0xAF}));

    // The application table's kinds, entry by entry; setup request k carries 0x50 + k in byte 2
    // and the kind in byte 4.
    const std::int32_t kinds[8] = {kindIic, kindCommand, kindCommand, kindCommand,
                                   kindCommand, kindCommand, kindRegisterOnly, kindCommand};
    const Bytes expected[8] = {
        {0x1E, 0x03, 0x50, 0x00, 0x01, 0x00, 0x72}, {0x1E, 0x03, 0x51, 0x00, 0x00, 0x00, 0x72},
        {0x1E, 0x03, 0x52, 0x00, 0x00, 0x00, 0x73}, {0x1E, 0x03, 0x53, 0x00, 0x00, 0x00, 0x74},
        {0x1E, 0x03, 0x54, 0x00, 0x00, 0x00, 0x75}, {0x1E, 0x03, 0x55, 0x00, 0x00, 0x00, 0x76},
        {0x1E, 0x03, 0x56, 0x00, 0x04, 0x00, 0x7B}, {0x1E, 0x03, 0x57, 0x00, 0x00, 0x00, 0x78},
    };
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(packet(r, tollan::buildSetup(r, k, kinds[k])), expected[k]) << "entry " << k;
    // The same entry set up as SPI differs only in the kind byte and the checksum.
    EXPECT_EQ(packet(r, tollan::buildSetup(r, 0, kindSpi)), (Bytes{0x1E, 0x03, 0x50, 0x00, 0x03, 0x00, 0x74}));
    // Only the kind's low byte goes on the wire.
    EXPECT_EQ(packet(r, tollan::buildSetup(r, 2, 0x103))[4], 0x03);
}

// One row of the layout table: read picks buildRead or buildWrite, and name becomes the test's
// name, so each name must be unique and a valid identifier.
struct RequestCase {
    const char* name;
    bool read;
    int index;
    DeviceEntry entry;
    std::int32_t reg;
    Bytes data;  // write data, or for reads only its size counts as len
    // Passed to the builder as given; the three command writes show that one data byte goes on the
    // wire whether len is 0, 1 or 5.
    std::int32_t len;
    Bytes wire;
};

// What GoogleTest shows of a case (and CTest beside its name), in place of its raw bytes.
void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << (c.read ? "read" : "write") << " entry " << c.index << " reg 0x" << std::hex << std::uppercase << c.reg
         << std::dec << " len " << c.len;
}

class RequestLayout : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestLayout, MatchesWire)
{
    const RequestCase& c = GetParam();
    std::uint8_t r[tollan::maxPacket];
    std::size_t n = c.read ? tollan::buildRead(r, c.index, c.entry, c.reg, c.len)
                           : tollan::buildWrite(r, c.index, c.entry, c.reg, c.data.data(), c.len);
    EXPECT_EQ(packet(r, n), c.wire);
}

// Worked checksum for I2cWrite: 0x1E + 0x05 + 0x00 + 0x01 + 0x46 + 0x40 + 0x3F + 0x00 = 0xE9;
// ReceiverWord's sum reaches 0x20E, hence its checksum bytes 02 0E.
INSTANTIATE_TEST_SUITE_P(
    Worked, RequestLayout,
    ::testing::Values(
        RequestCase{"CommandWrite", false, 1, interfaceProcessor, 0x1E, {0x01}, 1,
                    {0x1E, 0x04, 0xAF, 0x00, 0x1E, 0x01, 0x00, 0xF0}},
        RequestCase{"CommandWriteLen0", false, 1, interfaceProcessor, 0x1E, {0x01, 9, 9, 9, 9}, 0,
                    {0x1E, 0x04, 0xAF, 0x00, 0x1E, 0x01, 0x00, 0xF0}},
        RequestCase{"CommandWriteLen5", false, 1, interfaceProcessor, 0x1E, {0x01, 9, 9, 9, 9}, 5,
                    {0x1E, 0x04, 0xAF, 0x00, 0x1E, 0x01, 0x00, 0xF0}},
        RequestCase{"I2cWrite", false, 0, i2cCodec, 0x40, {0x3F}, 1,
                    {0x1E, 0x05, 0x00, 0x01, 0x46, 0x40, 0x3F, 0x00, 0xE9}},
        RequestCase{"I2cRead", true, 0, i2cCodec, 0x4D, {}, 1,
                    {0x1E, 0x06, 0x10, 0x01, 0x46, 0x4D, 0x01, 0x00, 0x00, 0xC9}},
        RequestCase{"ReceiverWord", false, 6, receiver, 0xE8, {0x10, 0x00}, 2,
                    {0x1E, 0x06, 0x06, 0x04, 0xE8, 0xE8, 0x10, 0x00, 0x02, 0x0E}},
        RequestCase{"ReceiverWordFromMenu", false, 6, receiver, 0xE8, {0x10, 0x20}, 2,
                    {0x1E, 0x06, 0x06, 0x04, 0xE8, 0xE8, 0x10, 0x20, 0x02, 0x2E}},
        RequestCase{"SpiRead", true, 0, spiCodec, 0x4D, {}, 1,
                    {0x1E, 0x06, 0x10, 0x03, 0xCD, 0xCD, 0x01, 0x00, 0x01, 0xD2}},
        RequestCase{"SpiWrite", false, 0, spiCodec, 0x40, {0x3F}, 1,
                    {0x1E, 0x06, 0x00, 0x03, 0x40, 0x40, 0x00, 0x3F, 0x00, 0xE6}},
        // The end register wraps modulo 256, and reads add bit 7 after the wrap.
        RequestCase{"SpiReadWraps", true, 0, spiCodec, 0x7E, {}, 4,
                    {0x1E, 0x06, 0x10, 0x03, 0xFE, 0x81, 0x04, 0x00, 0x01, 0xBA}},
        RequestCase{"RegisterOnlyRead", true, 6, receiver, 0xE9, {}, 2,
                    {0x1E, 0x06, 0x16, 0x04, 0xE9, 0xE9, 0x02, 0x00, 0x02, 0x12}},
        // Only the low bytes of reg, len and the index's low 4 bits go on the wire.
        RequestCase{"LowBytesOnly", true, 0, DeviceEntry{0x201, 0x146}, 0x14D, {}, 1,
                    {0x1E, 0x06, 0x10, 0x01, 0x46, 0x4D, 0x01, 0x00, 0x00, 0xC9}}),
    [](const auto& info) { return std::string(info.param.name); });

// 251 data bytes behind a four-byte I2C header make a 255-byte body and a 259-byte request; its
// first 257 bytes, each at most 0xFF, sum to at most 257 × 255 = 65535, so the checksum fits in 16
// bits.
TEST(Packet, LongestBodyKeepsChecksumIn16Bits)
{
    std::uint8_t r[tollan::maxPacket];
    Bytes data(251, 0xFF);
    std::size_t n = tollan::buildWrite(r, 0, i2cCodec, 0x40, data.data(), 251);
    ASSERT_EQ(n, 259u);
    EXPECT_EQ(r[1], 255);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 257; ++i)
        sum += r[i];
    EXPECT_EQ(r[257], (sum >> 8) & 0xFF);
    EXPECT_EQ(r[258], sum & 0xFF);

    // The SPI write header is one byte longer, so its longest write carries 250 bytes, one fewer
    // than I2C, and maxWriteLen reports both limits.
    data.resize(250);
    EXPECT_EQ(tollan::buildWrite(r, 0, spiCodec, 0x40, data.data(), 250), 259u);
    EXPECT_EQ(tollan::maxWriteLen(kindSpi), 250);
    EXPECT_EQ(tollan::maxWriteLen(kindIic), 251);
}

TEST(Packet, ExtremeArgumentsWrapInsteadOfOverflowing)
{
    std::uint8_t r[tollan::maxPacket];
    // Any 32-bit register number may come from a script; the end register wraps modulo 256.
    tollan::buildRead(r, 0, spiCodec, INT32_MAX, 1);
    // INT32_MAX's low byte is 0xFF, which with len 1 is both the start and the end register, and
    // bit 7 is already set.
    EXPECT_EQ(r[4], 0xFF);
    EXPECT_EQ(r[5], 0xFF);
    tollan::buildWrite(r, 0, spiCodec, INT32_MIN, nullptr, 0);
    // INT32_MIN's low byte is 0x00; with len 0 the end register is 0x00 + 0 - 1, which wraps to
    // 0xFF.
    EXPECT_EQ(r[5], 0xFF);
    // No data, no source needed.
    EXPECT_EQ(tollan::buildWrite(r, 0, i2cCodec, 0x40, nullptr, 0), 8u);
    EXPECT_EQ(tollan::buildWrite(r, 6, receiver, 0xE8, nullptr, 0), 8u);
}

TEST(Packet, ChecksumExample)
{
    const std::uint8_t framed[] = {0x1E, 0x03, 0x8F, 0x00, 0xFF};
    // 0x1E + 0x03 + 0x8F + 0x00 + 0xFF = 431 = 0x01AF, the probe's last two bytes.
    EXPECT_EQ(tollan::checksum(framed, sizeof framed), 0x01AF);
}

// Clears TOLLAN_PORT_DIR for each test so the inherited environment cannot change the expected
// names, and puts back a non-empty saved value afterwards.
class PortNaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* dir = std::getenv("TOLLAN_PORT_DIR"))
            saved_ = dir;
        ::unsetenv("TOLLAN_PORT_DIR");
    }
    void TearDown() override
    {
        if (!saved_.empty())
            ::setenv("TOLLAN_PORT_DIR", saved_.c_str(), 1);
    }
    static std::string name(int n)
    {
        char buf[64];
        return tollan::portDevicePath(n, buf, sizeof buf) ? std::string(buf) : std::string("(none)");
    }
    std::string saved_;
};

// An empty TOLLAN_PORT_DIR counts as unset, not as the root folder.
TEST_F(PortNaming, DeviceFamilies)
{
    // Each family holds 32 numbers, so COM33 becomes ttyACM(33 - 33) = ttyACM0; numbers outside 1
    // to 96 have no device.
    const std::pair<int, const char*> cases[] = {
        {1, "/dev/ttyUSB0"}, {32, "/dev/ttyUSB31"}, {33, "/dev/ttyACM0"}, {64, "/dev/ttyACM31"},
        {65, "/dev/ttyS0"},  {96, "/dev/ttyS31"},   {97, "(none)"},       {256, "(none)"},
        {0, "(none)"},       {-1, "(none)"},
    };
    // Runs the table first with the variable unset, then with it set to an empty string.
    for (const char* dir : {static_cast<const char*>(nullptr), ""}) {
        if (dir)
            ::setenv("TOLLAN_PORT_DIR", dir, 1);
        for (auto [n, expected] : cases)
            EXPECT_EQ(name(n), expected) << "COM" << n << (dir ? " with TOLLAN_PORT_DIR empty" : "");
    }
}

// With a folder given, COMn names the file COMn inside it, even for 256, which names no device
// otherwise.
TEST_F(PortNaming, FolderFromEnvironment)
{
    ::setenv("TOLLAN_PORT_DIR", "/tmp/ports", 1);
    EXPECT_EQ(name(3), "/tmp/ports/COM3");
    EXPECT_EQ(name(256), "/tmp/ports/COM256");
    // /tmp/ports/COM3 needs 16 bytes with its terminator, so an 8-byte buffer makes portDevicePath
    // return false.
    char tiny[8];
    EXPECT_FALSE(tollan::portDevicePath(3, tiny, sizeof tiny));
}

}  // namespace
