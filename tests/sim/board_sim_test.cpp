/*
 * Drives the board simulator from a Host opened on the board's device, sending framed requests and
 * checking the bytes that come back against what the board records: its request log, its counts of
 * host acknowledgements and stray bytes, and its codec, interface and receiver registers. Faults
 * armed with injectFault change how the board answers later requests, and parameterized suites run
 * one scenario over several codec paths, faults or ways for a host to leave. Pacing tests measure
 * time spent on the line. The last tests cover a host closing mid-exchange, the board being
 * destroyed while busy, and COM links made in a folder.
 */
#include "board_sim.h"
#include "sim_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <sys/stat.h>
#include <time.h>

using namespace simtest;
using boardsim::Board;
using boardsim::Fault;
using boardsim::Options;

namespace {

// Takes a by value and appends b, so a request header and its data can be built in one expression.
Bytes concat(Bytes a, const Bytes& b)
{
    for (auto x : b)
        a.push_back(x);
    return a;
}

// Each test gets a fresh board and a host opened on its device, and subclasses pass Options such
// as pacing or a split delay; host is declared after board, so it is destroyed first and the
// device is closed before the board goes.
class BoardTest : public ::testing::Test {
protected:
    explicit BoardTest(Options options = {}) : board(std::make_unique<Board>(options))
    {
        host = std::make_unique<Host>(board->devicePath());
    }

    // A probe and its host acknowledgement; the board must answer as usual.
    void expectProbeAnswered()
    {
        // A probe answer is nine bytes: the two-byte acknowledgement and seven more.
        Bytes got = host->exchange(kProbe, 9);
        ASSERT_EQ(got.size(), 9u);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), kAck);
        // Sending kAck settles the exchange, so the board counts it in hostAcks and does not take
        // the next request as a slip.
        host->send(kAck);
    }

    std::unique_ptr<Board> board;
    std::unique_ptr<Host> host;
};

TEST_F(BoardTest, ProbeGetsAckAndSevenBytesThenCountsHostAck)
{
    ASSERT_TRUE(host->isOpen());
    auto before = Clock::now();
    Bytes got = host->exchange(kProbe, 9);
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[0], 0x1F);
    EXPECT_EQ(got[1], 0x00);
    // Nothing more comes before the host acknowledges the answer.
    EXPECT_TRUE(host->quietFor(30ms));

    auto log = board->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].bytes, kProbe);
    EXPECT_EQ(log[0].hex(), "1E 03 8F 00 FF 01 AF");
    EXPECT_EQ(log[0].command(), 0x8F);
    EXPECT_TRUE(log[0].checksumOk);
    EXPECT_GE(log[0].received, before);
    EXPECT_LE(log[0].received, Clock::now());

    // The count stays at zero until the host sends its own acknowledgement.
    EXPECT_EQ(board->hostAcks(), 0u);
    host->send(kAck);
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
    EXPECT_EQ(board->strayBytes(), 0u);
}

TEST_F(BoardTest, SetupPacketsRecordKindsAndGetOnlyTheAck)
{
    // deviceKind gives -1 for entries never set up, and also for index 8 below.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(board->deviceKind(k), -1);
    const std::uint8_t kinds[8] = {1, 0, 0, 0, 0, 0, 4, 0};
    // A setup request gets only the two-byte acknowledgement: exactly 2 bytes are asked for, and
    // quietFor then shows that nothing follows.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(host->exchange(packet({std::uint8_t(0x50 + k), 0x00, kinds[k]}), 2), kAck) << k;
    EXPECT_TRUE(host->quietFor(30ms));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(board->deviceKind(k), kinds[k]) << k;
    EXPECT_EQ(board->requests()[0].hex(), "1E 03 50 00 01 00 72");

    // A later set-up replaces the kind.
    EXPECT_EQ(host->exchange(packet({0x50, 0x00, 0x03}), 2), kAck);
    EXPECT_EQ(board->deviceKind(0), 3);
    // Replacing entry 0 leaves the index past the table still at -1.
    EXPECT_EQ(board->deviceKind(8), -1);
}

TEST_F(BoardTest, CommandWriteSetsInterfaceRegisterOfAddressAFOnly)
{
    const Bytes toInterface{0x1E, 0x04, 0xAF, 0x00, 0x1E, 0x01, 0x00, 0xF0};
    EXPECT_EQ(host->exchange(toInterface, 2), kAck);
    EXPECT_EQ(host->exchange(packet({0x00, 0x00, 0x1D, 0x05}), 2), kAck); // some other address
    EXPECT_TRUE(host->quietFor(30ms));
    // Only the write addressed to 0xAF lands in the interface registers, so register 0x1D stays 0;
    // no acknowledgement was sent, so hostAcks stays 0.
    EXPECT_EQ(board->interfaceReg(0x1E), 0x01);
    EXPECT_EQ(board->interfaceReg(0x1D), 0x00);
    EXPECT_EQ(board->hostAcks(), 0u);
}

// The codec is reached three ways; each must land writes and fetch reads at the same registers.
struct CodecPath {
    // Shown as the case's name in test names and failures; kind is sent as the body's second byte,
    // and reg is where each path starts.
    const char* name;
    std::uint8_t kind;
    std::uint8_t reg; // first register; with three bytes, I2C wraps past 0xFF
    Bytes (*write)(std::uint8_t kind, std::uint8_t reg, const Bytes& data);
    Bytes (*read)(std::uint8_t kind, std::uint8_t reg, std::uint8_t len);
};

Bytes i2cWrite(std::uint8_t kind, std::uint8_t reg, const Bytes& data)
{
    return packet(concat({0x00, kind, 0x46, reg}, data));
}
Bytes i2cRead(std::uint8_t kind, std::uint8_t reg, std::uint8_t len)
{
    return packet({0x10, kind, 0x46, reg, len, 0x00});
}
Bytes spiWrite(std::uint8_t, std::uint8_t reg, const Bytes& data)
{
    // An SPI write names its start and end register, with the end equal to reg + size - 1 cut to a
    // byte, so a three-byte write at 0x7E ends at 0x80.
    return packet(concat({0x00, 0x03, reg, std::uint8_t(reg + data.size() - 1), 0x00}, data));
}
Bytes spiRead(std::uint8_t, std::uint8_t reg, std::uint8_t len)
{
    // SPI reads set bit 7 on both registers after the end is computed: 0x7E for 4 registers gives
    // 0xFE and 0x81.
    return packet({0x10, 0x03, std::uint8_t(reg | 0x80), std::uint8_t((reg + len - 1) | 0x80), len, 0x00});
}

void PrintTo(const CodecPath& c, std::ostream* os)
{
    *os << c.name;
}

class CodecPathTest : public BoardTest, public ::testing::WithParamInterface<CodecPath> {};

TEST_P(CodecPathTest, WriteStoresAndReadReturnsRegisters)
{
    const CodecPath& c = GetParam();
    const Bytes data{0x11, 0x22, 0x33};
    // For the I2c case starting at 0xFE, the three bytes land in 0xFE, 0xFF and 0x00, while
    // reg(-1) = 0xFD and reg(3) = 0x01 must stay 0, so neither neighbour is touched.
    auto reg = [&](int i) { return (c.reg + i) & 0xFF; };

    Bytes got = host->exchange(c.write(c.kind, c.reg, data), 9);
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), kAck);
    host->send(kAck);
    ASSERT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(board->codec(reg(i)), data[i]) << i;
    EXPECT_EQ(board->codec(reg(-1)), 0);
    EXPECT_EQ(board->codec(reg(3)), 0);

    // Read from values set behind the board's back, so a read is not just echoing the write.
    for (int i = 0; i < 4; ++i)
        board->setCodec(reg(i), std::uint8_t(0xA0 + i));
    // A 4-register read is answered by 2 acknowledgement bytes and then 4 + 9 reply bytes, 15 in
    // all.
    got = host->exchange(c.read(c.kind, c.reg, 4), 2 + 4 + 9);
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), kAck);
    // The library hands over reply bytes 7 .. len+6.
    EXPECT_EQ(Bytes(got.begin() + 9, got.begin() + 13), (Bytes{0xA0, 0xA1, 0xA2, 0xA3}));
    // Nothing follows the reply until the host acknowledges it, which brings the count to 2.
    EXPECT_TRUE(host->quietFor(30ms));
    host->send(kAck);
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 2; }));
    EXPECT_EQ(board->strayBytes(), 0u);
}

// Kinds 1 and 2 are both served as I2C at address 0x46, and kind 3 is SPI; I2c's start at 0xFE
// makes its three-byte write cross 0xFF.
INSTANTIATE_TEST_SUITE_P(Kinds, CodecPathTest,
                         ::testing::Values(CodecPath{"I2c", 1, 0xFE, i2cWrite, i2cRead},
                                           CodecPath{"I2cAlt", 2, 0x40, i2cWrite, i2cRead},
                                           CodecPath{"Spi", 3, 0x7E, spiWrite, spiRead}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, I2cAtAnotherAddressIsNotTheCodec)
{
    // With address 0x50 instead of 0x46, the write leaves codec register 0x40 at 0x77, and the
    // read's one data byte, got[9] of 2 + 1 + 9 bytes, is 0.
    board->setCodec(0x40, 0x77);
    Bytes got = host->exchange(packet({0x00, 0x01, 0x50, 0x40, 0x12}), 9);
    EXPECT_EQ(got.size(), 9u);
    host->send(kAck);
    got = host->exchange(packet({0x10, 0x01, 0x50, 0x40, 0x01, 0x00}), 12);
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(got[9], 0x00);
    host->send(kAck);
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 2; }));
    EXPECT_EQ(board->codec(0x40), 0x77);
}

TEST_F(BoardTest, ReceiverWordsAreWrittenHighByteFirstAndReadBack)
{
    const Bytes write{0x1E, 0x06, 0x06, 0x04, 0xE8, 0xE8, 0x10, 0x00, 0x02, 0x0E};
    Bytes got = host->exchange(write, 9);
    ASSERT_EQ(got.size(), 9u);
    host->send(kAck);
    ASSERT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
    // Bytes 10 00 make the word 0x1000, so the first data byte is the high one.
    EXPECT_EQ(board->receiverWord(0xE8), 0x1000);

    // Four bytes fill two words.
    host->exchange(packet({0x06, 0x04, 0x30, 0x30, 0xAB, 0xCD, 0x12, 0x34}), 9);
    host->send(kAck);
    ASSERT_TRUE(eventually([&] { return board->hostAcks() == 2; }));
    EXPECT_EQ(board->receiverWord(0x30), 0xABCD);
    EXPECT_EQ(board->receiverWord(0x31), 0x1234);

    // A register-only read of one word returns its bytes high byte first at got[9] and got[10],
    // after 2 acknowledgement bytes and 7 reply bytes.
    got = host->exchange(packet({0x16, 0x04, 0xE8, 0xE8, 0x02, 0x00}), 2 + 2 + 9);
    ASSERT_EQ(got.size(), 13u);
    EXPECT_EQ(got[9], 0x10);
    EXPECT_EQ(got[10], 0x00);
}

TEST_F(BoardTest, ReadOfOtherKindsGivesZerosOfTheAskedLength)
{
    board->setCodec(0x46, 0x55);
    // Request code 0x11 with kinds 0, 5 and 8 reads zeros even from a codec register holding 0x55,
    // and each read owes a host acknowledgement.
    for (std::uint8_t kind : {0x00, 0x05, 0x08}) {
        Bytes got = host->exchange(packet({0x11, kind, 0x46, 0x46, 0x03, 0x00}), 2 + 3 + 9);
        ASSERT_EQ(got.size(), 14u) << int(kind);
        EXPECT_EQ(Bytes(got.begin() + 9, got.begin() + 12), Bytes(3, 0)) << int(kind);
        host->send(kAck);
    }
    // Length 0: nine reply bytes and nothing more.
    EXPECT_EQ(host->exchange(packet({0x10, 0x01, 0x46, 0x40, 0x00, 0x00}), 12, 100ms).size(), 11u);
    host->send(kAck);
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 4; }));
}

TEST_F(BoardTest, WriteKindWithoutLowBitsGetsOnlyTheAck)
{
    // Write code 0x02 with kind 0x08 is acknowledged and nothing else: no nine-byte answer comes
    // within 100 ms, and register 0x40 stays 0.
    EXPECT_EQ(host->exchange(packet({0x02, 0x08, 0x46, 0x40, 0x99}), 9, 100ms), kAck);
    // No host acknowledgement is owed: the next request is not a slip.
    expectProbeAnswered();
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
    EXPECT_EQ(board->strayBytes(), 0u);
    EXPECT_EQ(board->codec(0x40), 0);
}

TEST_F(BoardTest, UnknownRequestsAreLoggedAndAcknowledged)
{
    // Empty, short and unknown bodies each get just the acknowledgement, and each adds one log
    // entry.
    const Bytes odd[] = {packet({}), packet({0x20}), packet({0x20, 0x00}), packet({0x8F, 0x00, 0xFF, 0x00}),
                         packet({0x99, 0x00, 0x00, 0x00, 0x00})};
    for (const auto& p : odd)
        EXPECT_EQ(host->exchange(p, 3, 100ms), kAck) << testing::PrintToString(p);
    ASSERT_EQ(board->requests().size(), std::size(odd));
    // The empty body is logged as 1E 00 followed by the checksum 0x001E, the sum of 0x1E and 0x00.
    EXPECT_EQ(board->requests()[0].bytes, (Bytes{0x1E, 0x00, 0x00, 0x1E}));
}

TEST_F(BoardTest, LongestRequestIsTakenWhole)
{
    // Header 00 01 46 00 and data 1 to 251 put i + 1 in register i, so 0xFA ends up holding 251;
    // the 255-byte body makes the longest request, 259 bytes.
    Bytes body{0x00, 0x01, 0x46, 0x00};
    for (int i = 0; i < 251; ++i)
        body.push_back(std::uint8_t(i + 1));
    Bytes p = packet(body);
    ASSERT_EQ(p.size(), 259u);
    EXPECT_EQ(host->exchange(p, 9).size(), 9u);
    ASSERT_TRUE(board->waitForRequests(1, 1s));
    EXPECT_TRUE(board->requests()[0].checksumOk);
    EXPECT_EQ(board->codec(0xFA), 251);
}

TEST_F(BoardTest, BadChecksumIsLoggedAndNotAnswered)
{
    Bytes bad = kProbe;
    bad.back() ^= 0x01;
    host->send(bad);
    // A request with a bad checksum is logged with checksumOk false and gets no answer at all, and
    // the next probe is served as usual.
    EXPECT_TRUE(host->quietFor(100ms));
    ASSERT_TRUE(board->waitForRequests(1, 1s));
    auto log = board->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].checksumOk);
    EXPECT_EQ(log[0].bytes, bad);

    expectProbeAnswered();
    EXPECT_TRUE(board->requests()[1].checksumOk);
}

TEST_F(BoardTest, StrayBytesAreSkippedAndCounted)
{
    // Three bytes sent before the probe are counted as stray and skipped, and the probe behind
    // them is still answered.
    host->send({0x00, 0x55, 0x1F});
    expectProbeAnswered();
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
    EXPECT_EQ(board->strayBytes(), 3u);
}

TEST_F(BoardTest, MissingHostAckIsASlipAndTheNextRequestIsStillServed)
{
    EXPECT_EQ(host->exchange(kProbe, 9).size(), 9u); // no 1F 00 from us
    expectProbeAnswered();
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
    // Each slip here counts as one stray byte: the missing acknowledgement counts 1, and the lone
    // 0x1F before the next request brings the count to 2.
    EXPECT_EQ(board->strayBytes(), 1u);
    EXPECT_EQ(board->requests().size(), 2u);

    // Half an acknowledgement, then a request.
    EXPECT_EQ(host->exchange(kProbe, 9).size(), 9u);
    host->send({0x1F});
    expectProbeAnswered();
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 2; }));
    EXPECT_EQ(board->strayBytes(), 2u);
}

// ---- faults ----

struct FaultCase {
    const char* name;
    Fault fault;
    std::size_t answerSize; // bytes before the board falls silent, for a 2-byte read
    Bytes start;            // how the answer begins
    // Set only when the answer arrives whole and valid, so that the host acknowledges it; only the
    // None case sets it.
    bool owesHostAck;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultTest : public BoardTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, ReadExchangeMisbehavesOnceThenRecovers)
{
    const FaultCase& c = GetParam();
    // The fault affects one request. The probe after it gets the normal answer, and hostAcks
    // reaches 2 only when the faulty exchange was acknowledged too.
    board->injectFault(c.fault);
    Bytes got = host->exchange(packet({0x10, 0x01, 0x46, 0x40, 0x02, 0x00}), c.answerSize);
    EXPECT_EQ(got.size(), c.answerSize);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + std::min(got.size(), c.start.size())), c.start);
    EXPECT_TRUE(host->quietFor(50ms));
    ASSERT_TRUE(board->waitForRequests(1, 1s)); // a silent board gives no sign of having read it
    EXPECT_TRUE(board->requests()[0].checksumOk);
    if (c.owesHostAck)
        host->send(kAck);

    expectProbeAnswered();
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == (c.owesHostAck ? 2u : 1u); }));
    EXPECT_EQ(board->strayBytes(), 0u);
}

// A normal 2-register read is answered with 13 bytes, 2 + 2 + 9. BadAck keeps that length but
// starts with 1F 01, AckHalf stops after 1F, and ShortReply ends one byte early.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         ::testing::Values(FaultCase{"None", Fault::None, 13, {0x1F, 0x00, 0x1E, 0x07}, true},
                                           FaultCase{"Silent", Fault::Silent, 0, {}, false},
                                           FaultCase{"BadAck", Fault::BadAck, 13, {0x1F, 0x01, 0x1E, 0x07}, false},
                                           FaultCase{"AckHalf", Fault::AckHalf, 1, {0x1F}, false},
                                           FaultCase{"ShortReply", Fault::ShortReply, 12, {0x1F, 0x00}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, ExtraBytesFollowTheHostAckOrTheAnswer)
{
    board->injectFault(Fault::ExtraBytes);
    EXPECT_EQ(host->exchange(kProbe, 9).size(), 9u);
    EXPECT_TRUE(host->quietFor(50ms)); // not before our acknowledgement
    host->send(kAck);
    // The extra bytes, 1F 00, follow the host's acknowledgement; asking for 3 gets just those 2.
    EXPECT_EQ(host->receive(3, 200ms), kAck);

    // Nothing owed from the library: the extra bytes come right after the acknowledgement.
    board->injectFault(Fault::ExtraBytes);
    // For a command write, which owes no acknowledgement, the extra 1F 00 comes straight after the
    // board's own, and hostAcks stays 1.
    EXPECT_EQ(host->exchange(packet({0xAF, 0x00, 0x1E, 0x01}), 5, 200ms), (Bytes{0x1F, 0x00, 0x1F, 0x00}));
    EXPECT_EQ(board->hostAcks(), 1u);
}

TEST_F(BoardTest, ShortReplyOfARequestWithoutReplyIsJustTheAck)
{
    board->injectFault(Fault::ShortReply);
    // A setup has no reply to shorten, so only the acknowledgement comes, and the kind is still
    // stored.
    EXPECT_EQ(host->exchange(packet({0x50, 0x00, 0x01}), 3, 100ms), kAck);
    EXPECT_EQ(board->deviceKind(0), 1);
}

class SplitAckTest : public BoardTest {
protected:
    // splitDelay sets the pause between the two acknowledgement bytes under the SplitAck fault.
    SplitAckTest() : BoardTest(Options{.splitDelay = 100ms}) {}
};

TEST_F(SplitAckTest, SecondAckByteComesAfterTheDelayThenTheReply)
{
    board->injectFault(Fault::SplitAck);
    host->send(kProbe);
    EXPECT_EQ(host->receive(1), Bytes{0x1F});
    auto first = Clock::now();
    Bytes rest = host->receive(8);
    auto gap = Clock::now() - first;
    ASSERT_EQ(rest.size(), 8u);
    EXPECT_EQ(rest[0], 0x00);
    EXPECT_GE(gap, 50ms); // measured from our read of 1F, which may itself be late
    host->send(kAck);
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
}

TEST_F(BoardTest, FaultsAreTakenInArrivalOrderAfterTheSkip)
{
    // Bad checksums take no fault; they get no answer in any case.
    Bytes bad = kProbe;
    bad.back() ^= 0x01;
    // Traced: the bad-checksum request consumes nothing. The first good probe is answered whole,
    // the next two get only 1F, and the fourth is whole again.
    board->injectFault(Fault::AckHalf, 2, 1);
    host->send(bad);
    ASSERT_TRUE(board->waitForRequests(1, 1s));

    auto firstByteCount = [&] { return host->exchange(kProbe, 9, 100ms).size(); };
    EXPECT_EQ(firstByteCount(), 9u);
    host->send(kAck);
    EXPECT_EQ(firstByteCount(), 1u);
    EXPECT_EQ(firstByteCount(), 1u);
    EXPECT_EQ(firstByteCount(), 9u);
    host->send(kAck);

    // With -1 the fault stays armed, so all three probes start with 1F 01 until another fault
    // replaces it or clearFaults removes it.
    board->injectFault(Fault::BadAck, -1);
    for (int i = 0; i < 3; ++i) {
        Bytes got = host->exchange(kProbe, 9, 100ms);
        ASSERT_EQ(got.size(), 9u);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), (Bytes{0x1F, 0x01}));
    }
    board->injectFault(Fault::Silent, -1); // replaces the armed fault
    EXPECT_TRUE(host->exchange(kProbe, 1, 50ms).empty());
    board->clearFaults();
    expectProbeAnswered();
}

TEST_F(BoardTest, CloseFaultTakesTheDeviceAway)
{
    board->injectFault(Fault::Close);
    host->send(kProbe);
    ASSERT_TRUE(board->waitForRequests(1, 1s));
    struct stat st;
    // Under Close the device path disappears, and the host's side of the line reads as hung up.
    EXPECT_TRUE(eventually([&] { return ::stat(board->devicePath().c_str(), &st) != 0; }));
    pollfd p{host->fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    // Once the board's close has returned, the hang-up is complete: writes fail too.
    ASSERT_TRUE(board->waitForLineClosed(1s));
    EXPECT_FALSE(host->send(kProbe));
    // Still answers questions, and still goes away cleanly.
    EXPECT_EQ(board->requests().size(), 1u);
    board.reset();
}

// ---- pacing ----

class PacedTest : public BoardTest {
protected:
    PacedTest() : BoardTest(Options{.paced = true}) {}
};

// One byte's time on the paced line, in nanoseconds; 22 of them make the 1.91 ms of the first
// exchange below.
constexpr auto kByte = std::chrono::nanoseconds(86806);

TEST_F(PacedTest, ExchangeTakesItsTimeOnTheLine)
{
    // Read of 1 register: 10 request bytes, then 2 + 10 answer bytes = 22 byte times (1.91 ms).
    auto start = Clock::now();
    Bytes got = host->exchange(packet({0x10, 0x01, 0x46, 0x40, 0x01, 0x00}), 12);
    auto took = Clock::now() - start;
    ASSERT_EQ(got.size(), 12u);
    // 1700 µs leaves slack below the 1.91 ms estimate, and the board logs the 10-byte request no
    // sooner than 9 byte times after the send began.
    EXPECT_GE(took, 1700us);
    ASSERT_TRUE(board->waitForRequests(1, 1s));
    EXPECT_GE(board->requests()[0].received - start, 9 * kByte);

    // The longest request and its answer: 259 + 9 bytes, 23.3 ms.
    Bytes body{0x00, 0x01, 0x46, 0x00};
    // The header plus 251 bytes of 0x5A make a 255-byte body; 259 + 9 = 268 byte times is 23.3 ms,
    // which is checked against 20 ms.
    body.resize(255, 0x5A);
    host->send(kAck);
    start = Clock::now();
    got = host->exchange(packet(body), 9);
    took = Clock::now() - start;
    ASSERT_EQ(got.size(), 9u);
    EXPECT_GE(took, 20ms);
}

TEST_F(BoardTest, PacingCanBeSwitchedWhileRunning)
{
    board->setPaced(true);
    auto start = Clock::now();
    EXPECT_EQ(host->exchange(kProbe, 9).size(), 9u);
    EXPECT_GE(Clock::now() - start, 14 * kByte); // 7 + 9 bytes, less some slack
    host->send(kAck);
    board->setPaced(false);
    expectProbeAnswered();
}

// ---- life of the board ----

TEST_F(BoardTest, WaitForRequestsAndClearLog)
{
    // waitForRequests returns false when the count is not reached in time, and clearLog empties
    // the log so counting starts over.
    EXPECT_FALSE(board->waitForRequests(1, 20ms));
    host->send(kProbe);
    EXPECT_TRUE(board->waitForRequests(1, 1s));
    board->clearLog();
    EXPECT_TRUE(board->requests().empty());
    EXPECT_FALSE(board->waitForRequests(1, 20ms));
}

TEST_F(BoardTest, HostMayCloseAndReopenWithoutTheBoardSpinning)
{
    host->close();
    timespec t0, t1;
    // The process's CPU time over 200 ms with no host open must stay under 50 ms, so the board
    // does not spin while nobody has the device open.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    std::this_thread::sleep_for(200ms);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    double cpu = (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
    EXPECT_LT(cpu, 0.05);

    // A new host on the same path is answered as before.
    host = std::make_unique<Host>(board->devicePath());
    ASSERT_TRUE(host->isOpen());
    expectProbeAnswered();
}

// ---- a host that goes in the middle of an exchange ----

// How the host goes, e.g. stopped with Ctrl-C while it waits for an answer.
struct Leaving {
    const char* name;
    Options options;
    Fault fault;
    // Sends something, then closes the host partway through its exchange.
    void (*leave)(Host& host);
};

void PrintTo(const Leaving& c, std::ostream* os)
{
    *os << c.name;
}

// The answer has come but nobody read it.
void leaveAnswerUnread(Host& host)
{
    host.send(kProbe);
    // Waits up to 1 s for the answer to become readable, then closes without reading it.
    pollfd p{host.fd(), POLLIN, 0};
    ::poll(&p, 1, 1000);
    host.close();
}

// Gone after the first byte of a split acknowledgement; the rest is still to come.
void leaveAfterFirstByte(Host& host)
{
    host.send(kProbe);
    host.receive(1);
    host.close();
}

// Gone once the acknowledgement of the longest answer has come; the 259 bytes after it take
// 22 ms on the line.
void leaveAtTheStartOfALongAnswer(Host& host)
{
    // A 250-register read: after the 2-byte acknowledgement come 250 + 9 = 259 reply bytes, which
    // the host never reads.
    host.send(packet({0x10, 0x01, 0x46, 0x00, 250, 0x00}));
    host.receive(2);
    host.close();
}

// Gone right after a long request, whose answer starts on the line 22 ms later.
void leaveAfterLongRequest(Host& host)
{
    Bytes body{0x00, 0x01, 0x46, 0x00};
    body.resize(255, 0x5A);
    host.send(packet(body));
    host.close();
}

class LeavingTest : public BoardTest, public ::testing::WithParamInterface<Leaving> {
protected:
    // GetParam already works in the constructor, so each case's Options reach BoardTest before the
    // board is made.
    LeavingTest() : BoardTest(GetParam().options) {}
};

// As on a real port, nothing from the last user's exchange reaches the next one, which
// gets a board ready for it.
TEST_P(LeavingTest, NextHostFindsNothingStaleAndIsAnswered)
{
    const Leaving& c = GetParam();
    board->injectFault(c.fault);
    c.leave(*host);
    ASSERT_TRUE(board->waitForRequests(1, 1s));
    // A new program takes longer to start than the board takes to notice; a reopen from
    // here could come first.
    ASSERT_TRUE(board->waitForLetGo(1, 1s));

    host = std::make_unique<Host>(board->devicePath());
    ASSERT_TRUE(host->isOpen());
    // Nothing from the previous host's exchange may arrive on the new open, and the board must owe
    // no acknowledgement from it.
    EXPECT_TRUE(host->quietFor(100ms));
    expectProbeAnswered();
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
    EXPECT_EQ(board->strayBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, LeavingTest,
    ::testing::Values(Leaving{"AnswerUnread", {}, Fault::None, leaveAnswerUnread},
                      Leaving{"RestAfterTheClose", {.splitDelay = 30ms}, Fault::SplitAck, leaveAfterFirstByte},
                      // Over the new open the board answers at once, not after the rest's time.
                      Leaving{"BackBeforeTheRest", {.splitDelay = 3s}, Fault::SplitAck, leaveAfterFirstByte},
                      Leaving{"PacedAnswerAfterTheClose", {.paced = true}, Fault::None, leaveAfterLongRequest},
                      // Back while the rest would still be on the line.
                      Leaving{"PacedAnswerCutShort", {.paced = true}, Fault::None, leaveAtTheStartOfALongAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, RequestOfAHostThatWentIsStillCarriedOut)
{
    board->setPaced(true);
    host->send(packet({0x00, 0x01, 0x46, 0x20, 0x99}));
    host->close();
    ASSERT_TRUE(board->waitForRequests(1, 1s));
    // The write still reaches codec register 0x20, even though the host closed before the paced
    // request had fully arrived.
    EXPECT_TRUE(eventually([&] { return board->codec(0x20) == 0x99; }));
}

// Only the last user going lets the line go: another one's answer is not lost.
TEST_F(SplitAckTest, AnotherHostGoingLeavesTheAnswerInFlight)
{
    auto other = std::make_unique<Host>(board->devicePath());
    ASSERT_TRUE(other->isOpen());
    board->injectFault(Fault::SplitAck);
    host->send(kProbe);
    EXPECT_EQ(host->receive(1), Bytes{0x1F});
    // The second host closes mid-answer; the first still receives the remaining 8 bytes and
    // acknowledges them.
    other.reset();
    EXPECT_EQ(host->receive(8).size(), 8u);
    host->send(kAck);
    EXPECT_TRUE(eventually([&] { return board->hostAcks() == 1; }));
}

TEST_F(BoardTest, StopsWithARequestHalfReceivedOrAnAnswerPending)
{
    // The length byte promises a 16-byte body but only two bytes follow, so the board is stopped
    // mid-request and must still stop within 500 ms.
    host->send({0x1E, 0x10, 0x01, 0x02});
    std::this_thread::sleep_for(10ms);
    auto start = Clock::now();
    board.reset();
    EXPECT_LT(Clock::now() - start, 500ms);

    // A 5 s split delay leaves the rest of the acknowledgement pending, and destruction must not
    // wait it out.
    board = std::make_unique<Board>(Options{.splitDelay = 5s});
    host = std::make_unique<Host>(board->devicePath());
    board->injectFault(Fault::SplitAck);
    host->send(kProbe);
    ASSERT_EQ(host->receive(1), Bytes{0x1F});
    start = Clock::now();
    board.reset();
    EXPECT_LT(Clock::now() - start, 1s);
}

TEST_F(BoardTest, LinkAsMakesAndReplacesComLinks)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("board-sim-link-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A plain file in the way is replaced by the link, linkAs returns the link's path, and the
    // board is reachable through it.
    std::ofstream(dir / "COM4") << "in the way";

    EXPECT_EQ(board->linkAs(dir.string(), 4), (dir / "COM4").string());
    EXPECT_EQ(fs::read_symlink(dir / "COM4"), board->devicePath());
    Host viaLink((dir / "COM4").string());
    ASSERT_TRUE(viaLink.isOpen());
    EXPECT_EQ(viaLink.exchange(kProbe, 9).size(), 9u);

    Board other;
    // A second board linked as COM4 takes the link over, leaving one entry in the folder.
    other.linkAs(dir.string(), 4);
    EXPECT_EQ(fs::read_symlink(dir / "COM4"), other.devicePath());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

} // namespace
