#include "board_sim.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace boardsim {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint8_t kStart = 0x1E;
constexpr std::uint8_t kAck0 = 0x1F;
constexpr std::uint8_t kAck1 = 0x00;
constexpr std::uint8_t kProbe = 0x8F;
constexpr std::uint8_t kCodecAddress = 0x46;
constexpr std::uint8_t kInterfaceAddress = 0xAF;

// 115200 baud with a start and a stop bit around each 8 data bits.
constexpr std::chrono::nanoseconds kByteTime{86806};

// Waits for a reply byte shorter than this sleep to an absolute deadline; longer ones poll so
// that input, shutdown and configuration changes are still seen.
constexpr auto kSleepWindow = 2ms;
constexpr auto kSpinWindow = 40us;
constexpr auto kListenWindow = 300us;
// How often a board that cannot watch the device for opens looks whether the line is back.
constexpr auto kLookAgain = 20ms;

[[noreturn]] void throwErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

void appendChecksum(std::vector<std::uint8_t>& bytes)
{
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    bytes.push_back(static_cast<std::uint8_t>(sum >> 8));
    bytes.push_back(static_cast<std::uint8_t>(sum));
}

bool checksumOk(const std::vector<std::uint8_t>& packet)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i + 2 < packet.size(); ++i)
        sum += packet[i];
    sum &= 0xFFFF;
    return packet[packet.size() - 2] == (sum >> 8) && packet[packet.size() - 1] == (sum & 0xFF);
}

timespec toTimespec(Clock::time_point t)
{
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

timespec toTimespec(Clock::duration d)
{
    return toTimespec(Clock::time_point(d));
}

class Fd {
public:
    Fd() = default;
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

} // namespace

std::string Request::hex() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(bytes.size() * 3);
    for (auto b : bytes) {
        if (!s.empty())
            s += ' ';
        s += digits[b >> 4];
        s += digits[b & 0xF];
    }
    return s;
}

struct Board::Impl {
    explicit Impl(Options opts);
    ~Impl();

    // What the board sends after its acknowledgement, and whether the library owes a 1F 00.
    struct Answer {
        std::vector<std::uint8_t> reply;
        bool hostAck = false;
    };
    struct Timed {
        std::uint8_t byte;
        Clock::time_point at;
    };
    enum class Rx { Idle, Packet, HostAck0, HostAck1 };

    // Board thread.
    void run();
    void wait(std::optional<Clock::time_point> inDue, std::optional<Clock::time_point> outDue);
    void readInput();
    std::optional<Clock::time_point> actOnInput(Clock::time_point now);
    bool completes(std::uint8_t b) const;
    void feed(std::uint8_t b, Clock::time_point at);
    void startOrStray(std::uint8_t b);
    void onRequest(Clock::time_point at);
    void respond(const Answer& answer, Fault fault, Clock::time_point at);
    void schedule(const std::vector<std::uint8_t>& bytes, Clock::time_point notBefore);
    void flushOutput(Clock::time_point now);
    void followOpeners();
    void letGo(bool carryOutInput);
    void discardUnread();
    void closeLine();
    void print(const Request& r) const;

    // Under the mutex.
    Fault takeFault();
    Answer carryOut(const std::vector<std::uint8_t>& p);
    std::uint8_t readByte(std::uint8_t kind, std::uint8_t b4, std::uint8_t b5, int i) const;
    void store(const std::vector<std::uint8_t>& p);

    const Options options;
    const Clock::time_point started = Clock::now();
    std::string path;
    Fd master;
    Fd opens; // inotify on the device: tells when somebody opens it again after a hang-up
    Fd wakeFd;
    std::atomic<bool> paced;
    std::atomic<bool> stopping{false};

    mutable std::mutex mu;
    mutable std::condition_variable logChanged;
    std::vector<Request> log;
    std::size_t hostAcks = 0;
    std::size_t strayBytes = 0;
    bool lineClosed = false;
    std::size_t linesLetGo = 0;
    std::array<std::uint8_t, 256> codec{};
    std::array<std::uint8_t, 256> iface{};
    std::array<std::uint16_t, 256> receiver{};
    std::array<int, 8> kinds{};
    Fault fault = Fault::None;
    int faultCount = 0;
    int faultSkip = 0;

    // Owned by the board thread.
    Rx rx = Rx::Idle;
    std::vector<std::uint8_t> packet;
    bool extraAfterHostAck = false;
    std::deque<Timed> in;  // read from the line, not yet acted on
    std::deque<Timed> out; // waiting for their time to be sent
    bool writeBlocked = false;
    bool hungUp = false; // nobody but the board has the line open
    Clock::time_point inClock{};
    Clock::time_point outClock{};

    std::thread thread; // last: starts once everything above is set up
};

Board::Impl::Impl(Options opts) : options(opts), paced(opts.paced)
{
    kinds.fill(-1);

    master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0)
        throwErrno("posix_openpt");
    if (grantpt(master.get()) != 0)
        throwErrno("grantpt");
    if (unlockpt(master.get()) != 0)
        throwErrno("unlockpt");
    char name[128];
    if (int rc = ptsname_r(master.get(), name, sizeof name); rc != 0) {
        errno = rc;
        throwErrno("ptsname_r");
    }
    path = name;
    int flags = fcntl(master.get(), F_GETFL);
    if (flags < 0 || fcntl(master.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        throwErrno("fcntl");

    // Raw from the start: nothing the library sends before it sets the line up is echoed.
    // The master's termios calls reach the slave's settings.
    termios tio{};
    if (tcgetattr(master.get(), &tio) != 0)
        throwErrno("tcgetattr");
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    if (tcsetattr(master.get(), TCSANOW, &tio) != 0)
        throwErrno("tcsetattr");

    // Without it the board still notices opens, by looking now and then.
    opens.reset(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (opens.get() >= 0 && inotify_add_watch(opens.get(), name, IN_OPEN) < 0)
        opens.reset();

    wakeFd.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wakeFd.get() < 0)
        throwErrno("eventfd");

    thread = std::thread([this] { run(); });
}

Board::Impl::~Impl()
{
    stopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd.get(), &one, sizeof one);
    thread.join();
}

// ---- board thread ----

void Board::Impl::run()
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (!stopping) {
        auto inDue = actOnInput(Clock::now());
        flushOutput(Clock::now());
        std::optional<Clock::time_point> outDue;
        if (!out.empty() && !writeBlocked)
            outDue = out.front().at;
        wait(inDue, outDue);
    }
}

void Board::Impl::wait(std::optional<Clock::time_point> inDue, std::optional<Clock::time_point> outDue)
{
    timespec timeout{};
    const timespec* timeoutPtr = nullptr;
    if (outDue && (!inDue || *outDue <= *inDue)) {
        auto left = *outDue - Clock::now();
        if (left <= Clock::duration::zero())
            return;
        if (left < kSleepWindow) {
            // A timer wakes tens of microseconds late; sleep to just short of the byte's time
            // and spin the rest, so paced bytes leave when a real line would deliver them.
            timespec ts = toTimespec(*outDue - kSpinWindow);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
            }
            while (Clock::now() < *outDue) {
            }
            return;
        }
        // Wake a little early and sleep the last stretch to the exact deadline.
        timeout = toTimespec(left - kSleepWindow / 2);
        timeoutPtr = &timeout;
    } else if (!inDue && paced && out.empty() && Clock::now() < outClock + kListenWindow) {
        // Right after an answer the host replies within microseconds. Catching its bytes at
        // once keeps the pseudo-terminal's wake-up delay off the simulated line's clock.
        std::size_t before = in.size();
        while (Clock::now() < outClock + kListenWindow && !stopping) {
            readInput();
            if (in.size() != before || master.get() < 0)
                return;
        }
    } else if (inDue) {
        // Poll right up to it: bytes that come meanwhile must be read, and so timed, at once.
        auto left = *inDue - Clock::now();
        if (left <= Clock::duration::zero())
            return;
        timeout = toTimespec(left);
        timeoutPtr = &timeout;
    }
    // A hung-up master reports so on every poll: the board waits for somebody to open the
    // device instead, or looks again now and then if it cannot be told.
    const timespec lookAgain = toTimespec(kLookAgain);
    if (hungUp && opens.get() < 0 && !timeoutPtr)
        timeoutPtr = &lookAgain;
    pollfd fds[2] = {{wakeFd.get(), POLLIN, 0},
                     {master.get(), static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0)), 0}};
    if (hungUp)
        fds[1] = {opens.get(), POLLIN, 0};
    int n = ppoll(fds, master.get() >= 0 && fds[1].fd >= 0 ? 2 : 1, timeoutPtr, nullptr);
    if (n < 0)
        return;
    if (fds[0].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] auto r = ::read(wakeFd.get(), &count, sizeof count);
    }
    if (master.get() < 0)
        return;
    if (hungUp) {
        if (opens.get() < 0 || fds[1].revents)
            followOpeners();
        return;
    }
    if (fds[1].revents & POLLOUT)
        writeBlocked = false;
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
        readInput();
    if (fds[1].revents & POLLHUP)
        followOpeners();
}

void Board::Impl::readInput()
{
    std::uint8_t buf[4096];
    for (;;) {
        ssize_t n = ::read(master.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        auto now = Clock::now();
        bool pace = paced;
        for (ssize_t i = 0; i < n; ++i) {
            // A byte has crossed the line one byte time after it started, and it cannot start
            // before the one ahead of it has finished.
            inClock = pace ? std::max(now, inClock) + kByteTime : now;
            in.push_back({buf[i], inClock});
        }
        if (static_cast<std::size_t>(n) < sizeof buf)
            return;
    }
}

// Feeds the framer every byte it can take now. Only a byte that completes something (a
// request or a host acknowledgement) has to wait for its arrival time; returns that time.
std::optional<Clock::time_point> Board::Impl::actOnInput(Clock::time_point now)
{
    while (!in.empty()) {
        Timed t = in.front();
        if (t.at > now && completes(t.byte))
            return t.at;
        in.pop_front();
        feed(t.byte, t.at);
    }
    return std::nullopt;
}

bool Board::Impl::completes(std::uint8_t b) const
{
    if (rx == Rx::Packet)
        return packet.size() >= 2 && packet.size() + 1 == packet[1] + 4u;
    return rx == Rx::HostAck1 && b == kAck1;
}

void Board::Impl::startOrStray(std::uint8_t b)
{
    if (b == kStart) {
        packet.assign(1, b);
        rx = Rx::Packet;
        return;
    }
    std::lock_guard lk(mu);
    ++strayBytes;
}

void Board::Impl::feed(std::uint8_t b, Clock::time_point at)
{
    switch (rx) {
    case Rx::Idle:
        startOrStray(b);
        return;
    case Rx::Packet:
        packet.push_back(b);
        if (packet.size() >= 2 && packet.size() == packet[1] + 4u)
            onRequest(at);
        return;
    case Rx::HostAck0:
    case Rx::HostAck1:
        if (b == (rx == Rx::HostAck0 ? kAck0 : kAck1)) {
            if (rx == Rx::HostAck0) {
                rx = Rx::HostAck1;
                return;
            }
            {
                std::lock_guard lk(mu);
                ++hostAcks;
            }
            rx = Rx::Idle;
            if (extraAfterHostAck)
                schedule({kAck0, kAck1}, at);
            extraAfterHostAck = false;
            return;
        }
        // The library skipped its acknowledgement, e.g. after a time-out; a start byte here
        // begins its next request.
        {
            std::lock_guard lk(mu);
            ++strayBytes;
        }
        rx = Rx::Idle;
        extraAfterHostAck = false;
        if (b == kStart)
            startOrStray(b);
        return;
    }
}

void Board::Impl::onRequest(Clock::time_point at)
{
    Request req;
    req.bytes = std::move(packet);
    req.checksumOk = checksumOk(req.bytes);
    req.received = at;
    packet.clear();
    rx = Rx::Idle;

    Answer answer;
    Fault f = Fault::Silent; // a bad checksum goes unanswered
    {
        std::lock_guard lk(mu);
        if (req.checksumOk) {
            f = takeFault();
            answer = carryOut(req.bytes);
        }
        log.push_back(req);
    }
    logChanged.notify_all();
    if (options.logToStdout)
        print(req);
    respond(answer, f, at);
}

void Board::Impl::respond(const Answer& answer, Fault f, Clock::time_point at)
{
    std::vector<std::uint8_t> full(answer.reply.size() + 2);
    full[0] = kAck0;
    full[1] = kAck1;
    std::copy(answer.reply.begin(), answer.reply.end(), full.begin() + 2);
    bool expectHostAck = false;
    switch (f) {
    case Fault::None:
        schedule(full, at);
        expectHostAck = answer.hostAck;
        break;
    case Fault::Silent:
        break;
    case Fault::BadAck:
        // A garbled acknowledgement, the rest of the answer as usual: whatever the library
        // does not read of it is left on the line.
        full[1] = 0x01;
        schedule(full, at);
        break;
    case Fault::SplitAck:
        schedule({kAck0}, at);
        schedule(std::vector<std::uint8_t>(full.begin() + 1, full.end()), outClock + options.splitDelay);
        expectHostAck = answer.hostAck;
        break;
    case Fault::AckHalf:
        schedule({kAck0}, at);
        break;
    case Fault::ShortReply:
        if (!answer.reply.empty())
            full.pop_back();
        schedule(full, at);
        break;
    case Fault::ExtraBytes:
        schedule(full, at);
        expectHostAck = answer.hostAck;
        if (expectHostAck)
            extraAfterHostAck = true;
        else
            schedule({kAck0, kAck1}, at);
        break;
    case Fault::Close:
        closeLine();
        return;
    }
    if (expectHostAck)
        rx = Rx::HostAck0;
}

// Queues bytes behind what is already queued; paced, each takes one byte time on the line.
void Board::Impl::schedule(const std::vector<std::uint8_t>& bytes, Clock::time_point notBefore)
{
    auto step = paced ? kByteTime : Clock::duration::zero();
    auto t = std::max(outClock, notBefore);
    for (auto b : bytes) {
        t += step;
        out.push_back({b, t});
    }
    outClock = t;
}

void Board::Impl::flushOutput(Clock::time_point now)
{
    while (master.get() >= 0 && !writeBlocked && !out.empty() && out.front().at <= now) {
        // A paced answer is written byte by byte without a poll of the line in between: a host
        // that went meanwhile must not find the rest waiting for the next one.
        pollfd p{master.get(), 0, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP)) {
            followOpeners();
            return;
        }
        std::uint8_t buf[1024];
        std::size_t n = 0;
        while (n < out.size() && n < sizeof buf && out[n].at <= now) {
            buf[n] = out[n].byte;
            ++n;
        }
        ssize_t w = ::write(master.get(), buf, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                writeBlocked = true;
                return;
            }
            out.clear(); // the line is gone; nobody will read these
            return;
        }
        out.erase(out.begin(), out.begin() + w);
        if (static_cast<std::size_t>(w) < n)
            writeBlocked = true;
    }
}

// The master reports a hang-up for as long as no descriptor of the slave is open. Called when
// it did, or when somebody opened the device while the line was let go.
void Board::Impl::followOpeners()
{
    auto nobodyThere = [this](short* revents) {
        pollfd p{master.get(), POLLIN, 0};
        if (::poll(&p, 1, 0) < 0)
            p.revents = 0;
        if (revents)
            *revents = p.revents;
        return (p.revents & POLLHUP) != 0;
    };
    for (;;) {
        // Opens seen so far, the board's own in discardUnread among them; the master tells
        // what they came to.
        std::uint8_t events[4096];
        while (opens.get() >= 0 && ::read(opens.get(), events, sizeof events) > 0) {
        }
        short revents = 0;
        if (!nobodyThere(&revents)) {
            hungUp = false;
            return;
        }
        // Let go already, and whoever opened it since has gone without a word.
        if (hungUp && !(revents & POLLIN))
            return;
        readInput();
        // Read with nobody there both before and after, the input is from users that have
        // gone. If somebody opened the device meanwhile, it may be the newcomer's request,
        // which must be answered.
        const bool newcomer = !nobodyThere(nullptr);
        letGo(!newcomer);
        if (master.get() < 0 || newcomer) {
            hungUp = false;
            return;
        }
        hungUp = true;
        {
            std::lock_guard lk(mu);
            ++linesLetGo;
        }
        logChanged.notify_all();
    }
}

// The last user has gone. What it sent is carried out, as a real board would have it by now,
// but nothing goes back: a real port drops what arrives while nobody has it open, and what
// its last user did not read goes with the user.
void Board::Impl::letGo(bool carryOutInput)
{
    while (carryOutInput && !in.empty() && master.get() >= 0) {
        Timed t = in.front();
        in.pop_front();
        feed(t.byte, t.at);
    }
    if (master.get() < 0)
        return; // a Close fault among them
    out.clear();
    writeBlocked = false;
    rx = Rx::Idle;
    packet.clear();
    extraAfterHostAck = false;
    // The next user's line is idle, however far ahead the last one's answers were booked.
    inClock = {};
    outClock = {};
    discardUnread();
}

// Drops the board's bytes that wait in the slave for a reader.
void Board::Impl::discardUnread()
{
    // Only a descriptor of the slave flushes them all: the master's flush reaches the slave's
    // line discipline but misses bytes still on their way into it.
    Fd peer;
    peer.reset(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (peer.get() >= 0) {
        ::tcflush(peer.get(), TCIFLUSH);
        return;
    }
    // Refused: a program killed while it had the line leaves it exclusive, and then only root
    // may open it. Flushed from the master twice, a moment apart, nothing was seen to stay.
    termios tio{};
    if (tcgetattr(master.get(), &tio) != 0)
        return;
    tcsetattr(master.get(), TCSAFLUSH, &tio);
    std::this_thread::sleep_for(1ms);
    tcsetattr(master.get(), TCSAFLUSH, &tio);
}

void Board::Impl::closeLine()
{
    // Closing the master hangs up every other opener of the device before it returns.
    master.reset();
    opens.reset();
    hungUp = false;
    in.clear();
    out.clear();
    writeBlocked = false;
    rx = Rx::Idle;
    extraAfterHostAck = false;
    {
        std::lock_guard lk(mu);
        lineClosed = true;
    }
    logChanged.notify_all();
}

void Board::Impl::print(const Request& r) const
{
    double secs = std::chrono::duration<double>(r.received - started).count();
    std::printf("%12.6f  %s%s\n", secs, r.hex().c_str(), r.checksumOk ? "" : "  (bad checksum)");
    std::fflush(stdout);
}

// ---- under the mutex ----

// Only requests with a good checksum take faults; a bad one is never answered anyway.
Fault Board::Impl::takeFault()
{
    if (faultCount == 0)
        return Fault::None;
    if (faultSkip > 0) {
        --faultSkip;
        return Fault::None;
    }
    if (faultCount > 0)
        --faultCount;
    return fault;
}

Board::Impl::Answer Board::Impl::carryOut(const std::vector<std::uint8_t>& p)
{
    const unsigned L = p[1];
    const std::uint8_t cmd = p[2];
    const std::uint8_t kind = L >= 2 ? p[3] : 0;
    Answer a;
    auto shortReply = [&] {
        // The 7-byte status reply: a little packet of its own.
        a.reply = {kStart, 0x03, cmd, kind, 0x00};
        appendChecksum(a.reply);
        a.hostAck = true;
    };

    if (L == 3 && cmd == kProbe) {
        shortReply();
    } else if (L == 3 && cmd >= 0x50 && cmd <= 0x57 && kind == 0) {
        kinds[cmd - 0x50] = p[4];
    } else if (L == 4 && kind == 0) {
        if (cmd == kInterfaceAddress)
            iface[p[4]] = p[5];
    } else if (L == 6 && (cmd & 0xF8) == 0x10) {
        const std::uint8_t b4 = p[4], b5 = p[5], len = p[6];
        a.reply = {kStart, static_cast<std::uint8_t>(len + 5), cmd, kind, b4, b5, len};
        for (int i = 0; i < len; ++i)
            a.reply.push_back(readByte(kind, b4, b5, i));
        appendChecksum(a.reply);
        a.hostAck = true;
    } else if (L >= 2 && kind != 0) {
        store(p);
        if (kind & 7)
            shortReply();
    }
    return a;
}

std::uint8_t Board::Impl::readByte(std::uint8_t kind, std::uint8_t b4, std::uint8_t b5, int i) const
{
    switch (kind) {
    case 1:
    case 2:
        return b4 == kCodecAddress ? codec[(b5 + i) & 0xFF] : 0;
    case 3:
        return codec[((b4 & 0x7F) + i) & 0xFF];
    case 4: {
        std::uint16_t word = receiver[(b4 + i / 2) & 0xFF];
        return static_cast<std::uint8_t>(i % 2 == 0 ? word >> 8 : word);
    }
    default:
        return 0;
    }
}

void Board::Impl::store(const std::vector<std::uint8_t>& p)
{
    const unsigned L = p[1];
    const std::uint8_t kind = p[3];
    auto data = [&](unsigned first) { // the data bytes start at packet offset `first`
        return std::pair{p.begin() + first, p.begin() + 2 + L};
    };
    if ((kind == 1 || kind == 2) && L >= 4) {
        if (p[4] != kCodecAddress)
            return;
        auto [b, e] = data(6);
        for (unsigned reg = p[5]; b != e; ++b, ++reg)
            codec[reg & 0xFF] = *b;
    } else if (kind == 3 && L >= 5) {
        auto [b, e] = data(7);
        for (unsigned reg = p[4]; b != e; ++b, ++reg)
            codec[reg & 0xFF] = *b;
    } else if (kind == 4 && L >= 4) {
        // Words go high byte first; a trailing odd byte has no word to go to.
        auto [b, e] = data(6);
        for (unsigned addr = p[4]; e - b >= 2; b += 2, ++addr)
            receiver[addr & 0xFF] = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    }
}

// ---- public side ----

Board::Board(Options options) : impl_(std::make_unique<Impl>(options)) {}

Board::~Board() = default;

const std::string& Board::devicePath() const
{
    return impl_->path;
}

std::string Board::linkAs(const std::string& dir, int n) const
{
    namespace fs = std::filesystem;
    fs::path link = fs::path(dir) / ("COM" + std::to_string(n));
    // Made aside and renamed over the old one, so the name never points nowhere.
    fs::path tmp = link;
    tmp += ".new" + std::to_string(getpid());
    fs::remove(tmp);
    fs::create_symlink(impl_->path, tmp);
    fs::rename(tmp, link);
    return link.string();
}

void Board::setPaced(bool paced)
{
    impl_->paced = paced;
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(impl_->wakeFd.get(), &one, sizeof one);
}

void Board::injectFault(Fault fault, int count, int skip)
{
    std::lock_guard lk(impl_->mu);
    impl_->fault = fault;
    impl_->faultCount = fault == Fault::None ? 0 : count;
    impl_->faultSkip = std::max(skip, 0);
}

void Board::clearFaults()
{
    injectFault(Fault::None, 0, 0);
}

std::vector<Request> Board::requests() const
{
    std::lock_guard lk(impl_->mu);
    return impl_->log;
}

void Board::clearLog()
{
    std::lock_guard lk(impl_->mu);
    impl_->log.clear();
}

bool Board::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lk(impl_->mu);
    return impl_->logChanged.wait_for(lk, timeout, [&] { return impl_->log.size() >= n; });
}

bool Board::waitForLineClosed(std::chrono::milliseconds timeout) const
{
    std::unique_lock lk(impl_->mu);
    return impl_->logChanged.wait_for(lk, timeout, [&] { return impl_->lineClosed; });
}

bool Board::waitForLetGo(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lk(impl_->mu);
    return impl_->logChanged.wait_for(lk, timeout, [&] { return impl_->linesLetGo >= n; });
}

std::size_t Board::hostAcks() const
{
    std::lock_guard lk(impl_->mu);
    return impl_->hostAcks;
}

std::size_t Board::strayBytes() const
{
    std::lock_guard lk(impl_->mu);
    return impl_->strayBytes;
}

std::uint8_t Board::codec(int reg) const
{
    std::lock_guard lk(impl_->mu);
    return impl_->codec[reg & 0xFF];
}

void Board::setCodec(int reg, std::uint8_t value)
{
    std::lock_guard lk(impl_->mu);
    impl_->codec[reg & 0xFF] = value;
}

std::uint8_t Board::interfaceReg(int reg) const
{
    std::lock_guard lk(impl_->mu);
    return impl_->iface[reg & 0xFF];
}

std::uint16_t Board::receiverWord(int addr) const
{
    std::lock_guard lk(impl_->mu);
    return impl_->receiver[addr & 0xFF];
}

int Board::deviceKind(int index) const
{
    if (index < 0 || index >= 8)
        return -1;
    std::lock_guard lk(impl_->mu);
    return impl_->kinds[index];
}

} // namespace boardsim
