// The five exports end to end: the library loaded with dlopen, a simulated board on a
// pseudo-terminal behind COMn links.
#include "link_fixture.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace linktest;
using boardsim::Fault;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

template <typename Pred>
bool eventually(Pred pred)
{
    for (int i = 0; i < 1000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return pred();
}

const std::vector<std::string> setupI2c = {
    "1E 03 50 00 01 00 72", "1E 03 51 00 00 00 72", "1E 03 52 00 00 00 73", "1E 03 53 00 00 00 74",
    "1E 03 54 00 00 00 75", "1E 03 55 00 00 00 76", "1E 03 56 00 04 00 7B", "1E 03 57 00 00 00 78",
};

using Exports = BoardTest;

TEST_F(Exports, VersionNeedsNoPort)
{
    EXPECT_EQ(lib().getVerProc(), 0x1600);
    openBoard();
    EXPECT_EQ(lib().getVerProc(), 0x1600);
}

TEST_F(Exports, SearchProbesThenSendsSetupPackets)
{
    auto table = defaultTable();
    ASSERT_EQ(lib().initProc(portSearch, table.data()), 1);
    std::vector<std::string> expected = {"1E 03 8F 00 FF 01 AF"};
    expected.insert(expected.end(), setupI2c.begin(), setupI2c.end());
    EXPECT_EQ(wire(), expected);
    EXPECT_TRUE(eventually([&] { return board().hostAcks() == 1; }));  // after the probe's reply only
    EXPECT_EQ(board().deviceKind(0), kindIic);
    EXPECT_EQ(board().deviceKind(6), kindRegisterOnly);
}

TEST_F(Exports, WorkedExchangesOnI2c)
{
    openBoard();
    board().setCodec(0x4D, 0xA5);
    const std::uint8_t one = 0x01, value = 0x3F, word[2] = {0x10, 0x00};
    std::uint8_t dest = 0;
    EXPECT_EQ(lib().writeDataProc(1, 0x1E, &one, 1), writeOk);
    EXPECT_EQ(lib().writeDataProc(0, 0x40, &value, 1), writeOk);
    EXPECT_EQ(lib().readDataProc(0, 0x4D, &dest, 1), readOk);
    EXPECT_EQ(lib().writeDataProc(6, 0xE8, word, 2), writeOk);
    EXPECT_EQ(wire(), (std::vector<std::string>{
                          "1E 04 AF 00 1E 01 00 F0",
                          "1E 05 00 01 46 40 3F 00 E9",
                          "1E 06 10 01 46 4D 01 00 00 C9",
                          "1E 06 06 04 E8 E8 10 00 02 0E",
                      }));
    EXPECT_EQ(dest, 0xA5);
    EXPECT_EQ(board().interfaceReg(0x1E), 0x01);
    EXPECT_EQ(board().codec(0x40), 0x3F);
    EXPECT_EQ(board().receiverWord(0xE8), 0x1000);
    // The command write awaits no reply, the other three each end with the library's 1F 00.
    EXPECT_TRUE(eventually([&] { return board().hostAcks() == 1 + 3; }));
}

TEST_F(Exports, KeepPortSwitchesCodecToSpi)
{
    openBoard();
    auto table = defaultTable();
    table[0] = {kindSpi, 0};
    EXPECT_EQ(lib().initProc(portKeep, table.data()), portKeep);
    board().setCodec(0x4D, 0x5A);
    const std::uint8_t value = 0x3F;
    std::uint8_t dest = 0;
    EXPECT_EQ(lib().readDataProc(0, 0x4D, &dest, 1), readOk);
    EXPECT_EQ(lib().writeDataProc(0, 0x40, &value, 1), writeOk);
    auto lines = wire();
    ASSERT_EQ(lines.size(), 10u);  // no probe: eight set-up packets, then the two requests
    EXPECT_EQ(lines[0], "1E 03 50 00 03 00 74");
    EXPECT_EQ(lines[8], "1E 06 10 03 CD CD 01 00 01 D2");
    EXPECT_EQ(lines[9], "1E 06 00 03 40 40 00 3F 00 E6");
    EXPECT_EQ(dest, 0x5A);
    EXPECT_EQ(board().codec(0x40), 0x3F);
    EXPECT_EQ(board().deviceKind(0), kindSpi);
}

TEST_F(Exports, RequestSizesAtTheEdges)
{
    auto table = defaultTable();
    table[2] = {8, 0x12};  // kind byte 8: its low 3 bits are clear, so no reply is awaited
    table[3] = {5, 0x12};  // kind byte 5: a reply and the library's 1F 00 follow
    ASSERT_EQ(lib().initProc(portSearch, table.data()), 1);
    board().clearLog();
    std::size_t acks = board().hostAcks();

    std::vector<std::uint8_t> data(251, 0x7E);
    EXPECT_EQ(lib().writeDataProc(0, 0x40, data.data(), 251), writeOk);
    ASSERT_EQ(board().requests().back().bytes.size(), 259u);

    std::uint8_t dest[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(lib().readDataProc(0, 0x40, dest, 0), readOk);  // count byte 0: nine reply bytes
    EXPECT_EQ(board().requests().back().bytes[6], 0x00);
    EXPECT_EQ(dest[0], 0xEE);
    EXPECT_EQ(lib().readDataProc(0, 0x40, dest, 4), readOk);
    EXPECT_EQ(dest[3], 0x7E);
    EXPECT_TRUE(eventually([&] { return board().hostAcks() == acks + 3; }));

    // A command entry sends the same eight bytes with src[0], whatever len says.
    const std::uint8_t five[5] = {0x01, 2, 3, 4, 5};
    board().clearLog();
    for (int len : {0, 1, 5})
        EXPECT_EQ(lib().writeDataProc(1, 0x1E, five, len), writeOk) << len;
    EXPECT_EQ(wire(), std::vector<std::string>(3, "1E 04 AF 00 1E 01 00 F0"));

    acks = board().hostAcks();
    EXPECT_EQ(lib().writeDataProc(2, 0x30, five, 1), writeOk);
    EXPECT_EQ(lib().writeDataProc(3, 0x30, five, 1), writeOk);
    EXPECT_TRUE(eventually([&] { return board().hostAcks() == acks + 1; }));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(board().hostAcks(), acks + 1);
}

// Each fault the board can show, and the status it gives. After a failure the receive side
// is purged, `dest` is unchanged and the port stays open for the next exchange.
struct FaultCase {
    const char* name;
    Fault fault;
    enum Op { Read, Write, Command } op;
    int status;
};

// What GoogleTest shows of a case (and CTest beside its name), in place of its raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    static const char* const ops[] = {"read", "write", "command write"};
    *out << ops[c.op] << ", status " << c.status;
}

class ExchangeFaults : public BoardTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ExchangeFaults, GiveTheirStatus)
{
    const FaultCase& c = GetParam();
    openBoard();
    board().setCodec(0x40, 0x99);
    board().injectFault(c.fault, 1);
    std::uint8_t dest = 0xEE;
    const std::uint8_t value = 0x3C;
    int status = c.op == FaultCase::Read    ? lib().readDataProc(0, 0x40, &dest, 1)
                 : c.op == FaultCase::Write ? lib().writeDataProc(0, 0x41, &value, 1)
                                            : lib().writeDataProc(1, 0x1E, &value, 1);
    EXPECT_EQ(status, c.status);
    if (c.op == FaultCase::Read) {
        EXPECT_EQ(dest, c.status == readOk ? 0x99 : 0xEE);
    }
    if (c.fault == Fault::Close)
        return;
    // Whatever the failed exchange left on the line is gone: the next one is clean.
    dest = 0;
    EXPECT_EQ(lib().readDataProc(0, 0x40, &dest, 1), readOk);
    EXPECT_EQ(dest, 0x99);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ExchangeFaults,
    ::testing::Values(FaultCase{"ReadSilent", Fault::Silent, FaultCase::Read, readNoAck},
                      FaultCase{"ReadHalfAck", Fault::AckHalf, FaultCase::Read, readNoAck},
                      FaultCase{"ReadSplitAck", Fault::SplitAck, FaultCase::Read, readOk},
                      FaultCase{"ReadBadAck", Fault::BadAck, FaultCase::Read, readBadAck},
                      FaultCase{"ReadShortReply", Fault::ShortReply, FaultCase::Read, readReplyMissing},
                      FaultCase{"ReadLineClosed", Fault::Close, FaultCase::Read, readNoAck},
                      FaultCase{"WriteSilent", Fault::Silent, FaultCase::Write, writeNoAck},
                      FaultCase{"WriteSplitAck", Fault::SplitAck, FaultCase::Write, writeOk},
                      FaultCase{"WriteShortReply", Fault::ShortReply, FaultCase::Write, writeReplyMissing},
                      // The write exchange does not look at the acknowledgement's values.
                      FaultCase{"CommandBadAck", Fault::BadAck, FaultCase::Command, writeOk},
                      FaultCase{"WriteLineClosed", Fault::Close, FaultCase::Write, writeNoAck}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exports, BadAckSendsNoHostAck)
{
    openBoard();
    std::size_t acks = board().hostAcks();
    board().injectFault(Fault::BadAck, 1);
    std::uint8_t dest = 0;
    EXPECT_EQ(lib().readDataProc(0, 0x40, &dest, 1), readBadAck);
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(board().hostAcks(), acks);
}

TEST_F(Exports, ExtraBytesServeAsTheNextAcknowledgement)
{
    openBoard();
    board().injectFault(Fault::ExtraBytes, 1);
    const std::uint8_t value = 0x01;
    EXPECT_EQ(lib().writeDataProc(0, 0x40, &value, 1), writeOk);
    // The command write takes the two extra bytes as its acknowledgement and returns at
    // once, maybe before the board has read the request; the board's real acknowledgement
    // stays on the line for the exchange after it.
    EXPECT_EQ(lib().writeDataProc(1, 0x1E, &value, 1), writeOk);
    ASSERT_TRUE(board().waitForRequests(2, std::chrono::seconds(5)));
    EXPECT_EQ(board().interfaceReg(0x1E), 0x01);
}

TEST_F(Exports, AfterTheLineClosesNothingIsSent)
{
    openBoard();
    board().injectFault(Fault::Close, 1);
    std::uint8_t dest = 0;
    EXPECT_EQ(lib().readDataProc(0, 0x40, &dest, 1), readNoAck);
    // The library sees the board's side go while the kernel is still hanging up the line;
    // writes fail once the board's close has returned.
    ASSERT_TRUE(board().waitForLineClosed(std::chrono::seconds(5)));
    const std::uint8_t value = 0;
    EXPECT_EQ(lib().writeDataProc(0, 0x40, &value, 1), writeRequestNotSent);
    EXPECT_EQ(lib().closeProc(), 1);
}

TEST_F(Exports, CloseTwiceAndNoPort)
{
    std::uint8_t dest = 0xEE;
    const std::uint8_t value = 0;
    EXPECT_EQ(lib().closeProc(), 0);  // nothing open yet
    EXPECT_EQ(lib().readDataProc(0, 0x40, &dest, 1), readRequestNotSent);
    EXPECT_EQ(lib().writeDataProc(0, 0x40, &value, 1), writeRequestNotSent);
    openBoard();
    EXPECT_EQ(lib().closeProc(), 1);
    EXPECT_EQ(lib().closeProc(), 0);
    EXPECT_EQ(lib().readDataProc(0, 0x40, &dest, 1), readRequestNotSent);
    EXPECT_EQ(lib().writeDataProc(0, 0x40, &value, 1), writeRequestNotSent);
    EXPECT_EQ(dest, 0xEE);
    EXPECT_TRUE(board().requests().empty());
}

TEST_F(Exports, NullTableIsRefusedAndChangesNothing)
{
    const int ports[] = {portKeep, portSearch, 1};
    std::uint8_t dest = 0;
    for (int port : ports)
        EXPECT_EQ(lib().initProc(port, nullptr), portNone) << port;
    EXPECT_EQ(lib().readDataProc(0, 0x4D, &dest, 1), readRequestNotSent) << "a port was opened";

    // An open port stays open and keeps the table it was set up with.
    openBoard();
    board().setCodec(0x4D, 0xA5);
    for (int port : ports)
        EXPECT_EQ(lib().initProc(port, nullptr), portNone) << port;
    EXPECT_EQ(lib().readDataProc(0, 0x4D, &dest, 1), readOk);
    EXPECT_EQ(dest, 0xA5);
    EXPECT_EQ(wire(), std::vector<std::string>{"1E 06 10 01 46 4D 01 00 00 C9"});
}

TEST_F(Exports, KeepWithNoPortOpen)
{
    auto table = defaultTable();
    EXPECT_EQ(lib().initProc(portKeep, table.data()), portKeep);
    EXPECT_TRUE(board().requests().empty());
}

TEST_F(Exports, SecondSearchReopensTheBoard)
{
    openBoard();
    auto table = defaultTable();
    // Were the open port not closed first, the new open of the same device would be refused.
    EXPECT_EQ(lib().initProc(portSearch, table.data()), 1);
    EXPECT_EQ(wire().front(), "1E 03 8F 00 FF 01 AF");
    EXPECT_EQ(wire().size(), 9u);
}

TEST_F(Exports, HeldPortIsRefused)
{
    int holder = ::open(ports_.com(1).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    auto table = defaultTable();
    EXPECT_EQ(lib().initProc(1, table.data()), portNone);
    EXPECT_TRUE(board().requests().empty());
    ::close(holder);
    EXPECT_EQ(lib().initProc(1, table.data()), 1);
}

TEST_F(Exports, NamedPortThatStaysSilent)
{
    board().injectFault(Fault::Silent, -1);
    auto table = defaultTable();
    auto start = Clock::now();
    EXPECT_EQ(lib().initProc(1, table.data()), portNone);
    EXPECT_GE(Clock::now() - start, milliseconds(1700));  // three read calls for the acknowledgement
    // Nothing from the board says when it has read the probe.
    ASSERT_TRUE(board().waitForRequests(1, std::chrono::seconds(5)));
    EXPECT_EQ(wire(), std::vector<std::string>{"1E 03 8F 00 FF 01 AF"});  // no set-up packets
    std::uint8_t dest = 0;
    EXPECT_EQ(lib().readDataProc(0, 0x40, &dest, 1), readRequestNotSent);
    EXPECT_EQ(lib().closeProc(), 0);
}

TEST_F(Exports, SearchPassesSilentAndMissingPorts)
{
    // COM1 silent, COM2 missing, the board on COM3.
    board().injectFault(Fault::Silent, -1);
    boardsim::Board good;
    good.linkAs(ports_.path(), 3);
    auto table = defaultTable();
    EXPECT_EQ(lib().initProc(portSearch, table.data()), 3);
    ASSERT_TRUE(board().waitForRequests(1, std::chrono::seconds(5)));  // the silent board's side
    EXPECT_EQ(wire(), std::vector<std::string>{"1E 03 8F 00 FF 01 AF"});
    EXPECT_EQ(good.requests().size(), 9u);
    // The silent port was closed again: anyone can take it now.
    int fd = ::open(ports_.com(1).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

TEST_F(Exports, OutOfRangeArgumentsSendNothing)
{
    openBoard();
    auto table = defaultTable();
    table[0] = {kindSpi, 0};
    std::vector<std::uint8_t> buf(300, 0xEE);
    struct Call {
        const char* what;
        int status;
    };
    const Call i2c[] = {
        {"read len -1", lib().readDataProc(0, 0x40, buf.data(), -1)},
        {"read len 256", lib().readDataProc(0, 0x40, buf.data(), 256)},
        {"write len -1", lib().writeDataProc(0, 0x40, buf.data(), -1)},
        {"i2c write len 252", lib().writeDataProc(0, 0x40, buf.data(), 252)},
        {"receiver write len 252", lib().writeDataProc(6, 0xE8, buf.data(), 252)},
        {"command write len -1", lib().writeDataProc(1, 0x1E, buf.data(), -1)},
        {"read index 8", lib().readDataProc(8, 0x40, buf.data(), 1)},
        {"write index -1", lib().writeDataProc(-1, 0x40, buf.data(), 1)},
        {"read into nothing", lib().readDataProc(0, 0x40, nullptr, 1)},
        {"command write from nothing", lib().writeDataProc(1, 0x1E, nullptr, 0)},
    };
    for (const Call& c : i2c)
        EXPECT_EQ(c.status, 1) << c.what;
    ASSERT_EQ(lib().initProc(portKeep, table.data()), portKeep);
    board().clearLog();
    EXPECT_EQ(lib().writeDataProc(0, 0x40, buf.data(), 251), 1) << "spi write len 251";
    EXPECT_TRUE(board().requests().empty());
    EXPECT_EQ(buf[0], 0xEE);
}

}  // namespace
