/*
 * Checks saving register snapshots and history, replacing files on disk, and reading scripts back.
 * writeFileReplacing must leave either the old or the new contents and no temporary file, and it
 * refuses targets that are not regular files. readWholeFile refuses anything that is not a regular
 * file or is larger than its limit. Each FileWrite test works in its own temporary folder, and the
 * parameterised suites run one body over each kind of special node.
 */
#include "special_files.h"
#include "temp_folder.h"
#include "core/record_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vexo;
namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(Snapshot, ReadsEveryRegisterInOrder)
{
    std::vector<int32_t> reads;
    // The reader returns reg XOR 0xFF, except that 0x4D gives 0x60, so each line can be matched to
    // its register.
    const std::string text = snapshotText([&reads](int32_t reg) {
        reads.push_back(reg);
        return static_cast<uint8_t>(reg == 0x4D ? 0x60 : reg ^ 0xFF);
    });
    // Registers 0x40 to 0x7C are read once each, which is 61 reads. Each line is 12 bytes, "0xRR,
    // 0xVV" plus CRLF, so 61 × 12 = 732 and the last line starts at 720.
    ASSERT_EQ(reads.size(), 61u);
    for (std::size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i], 0x40 + static_cast<int32_t>(i));
    EXPECT_EQ(text.size(), 732u);
    EXPECT_EQ(text.substr(0, 12), "0x40, 0xBF\r\n");
    EXPECT_NE(text.find("0x4D, 0x60\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(720), "0x7C, 0x83\r\n");
}

TEST(Snapshot, WithoutBoardEveryValueIsZero)
{
    const std::string text = snapshotText([](int32_t) { return uint8_t{0}; });
    std::istringstream in(text);
    std::string line;
    int reg = 0x40;
    // getline drops the \n but keeps the \r, so each expected line ends in \r.
    while (std::getline(in, line)) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "0x%02X, 0x00\r", reg++);
        EXPECT_EQ(line, expected);
    }
    // Stopping at 0x7D confirms 61 lines and no more.
    EXPECT_EQ(reg, 0x7D);
}

TEST(History, EveryLineEndsWithCrLf)
{
    EXPECT_EQ(historyText({}), "");
    // Every entry, even an empty one, gets its own CRLF, and no entries give empty text.
    EXPECT_EQ(historyText({"0x49, 0xFF", "0x40, 0x05"}), "0x49, 0xFF\r\n0x40, 0x05\r\n");
    EXPECT_EQ(historyText({"typed note", ""}), "typed note\r\n\r\n");
}

class FileWrite : public testing::Test {
protected:
    std::string read(const fs::path& p) const { return testsupport::readFile(p); }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        // Directory order is unspecified, so tests that expect more than one name sort the list
        // first.
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }

    testsupport::TempFolder folder;
    fs::path dir = folder.path();
};

TEST_F(FileWrite, CreatesAndReplaces)
{
    const std::string path = (dir / "history.csv").string();
    ASSERT_TRUE(writeFileReplacing(path, "0x49, 0xFF\r\n").ok);
    EXPECT_EQ(read(path), "0x49, 0xFF\r\n");

    // A narrower mode set here must survive the replace. The single entry left afterwards shows no
    // temporary file stayed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileReplacing(path, "").ok);
    EXPECT_EQ(read(path), "");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), std::vector<std::string>{"history.csv"});
}

TEST_F(FileWrite, LongNameStillGetsATemporaryFile)
{
    // 250 bytes is close to the common 255-byte limit for one name.
    const std::string path = (dir / std::string(250, 'h')).string();
    EXPECT_TRUE(writeFileReplacing(path, "x").ok);
    EXPECT_EQ(read(path), "x");
}

TEST_F(FileWrite, FailuresLeaveTheOldFileAndNoLeftovers)
{
    const std::string missingFolder = (dir / "nope" / "a.csv").string();
    // A missing folder fails, and the message names the full path.
    const FileWriteResult r1 = writeFileReplacing(missingFolder, "x");
    EXPECT_FALSE(r1.ok);
    EXPECT_NE(r1.error.find(missingFolder), std::string::npos);

    fs::create_directory(dir / "sub");
    // A folder at the target is refused and stays a folder.
    EXPECT_FALSE(writeFileReplacing((dir / "sub").string(), "x").ok);
    EXPECT_TRUE(fs::is_directory(dir / "sub"));

    // A write cut short by the file size limit.
    const std::string path = (dir / "keep.csv").string();
    ASSERT_TRUE(writeFileReplacing(path, "old").ok);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the size limit makes the write fail with an error instead
    // of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileWriteResult r2 = writeFileReplacing(path, std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r2.ok);
    EXPECT_FALSE(r2.error.empty());
    // The cut-short write left the old contents in place and no temporary file behind.
    EXPECT_EQ(read(path), "old");
    auto names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.csv", "sub"}));
}

TEST_F(FileWrite, ThroughASymbolicLinkTheLinkStaysAndItsTargetIsReplaced)
{
    fs::create_directory(dir / "data");
    const fs::path target = dir / "data" / "history.csv";
    {
        std::ofstream(target, std::ios::binary) << "old";
    }
    fs::create_symlink("data/history.csv", dir / "relative.csv"); // relative to the link's folder
    fs::create_symlink(dir / "relative.csv", dir / "chain.csv");   // a link to a link
    fs::create_symlink("data/new.csv", dir / "dangling.csv");

    // Writing through two links replaces the final target's contents and leaves both links as
    // links.
    ASSERT_TRUE(writeFileReplacing((dir / "chain.csv").string(), "0x49, 0xFF\r\n").ok);
    EXPECT_TRUE(fs::is_symlink(dir / "chain.csv"));
    EXPECT_TRUE(fs::is_symlink(dir / "relative.csv"));
    EXPECT_EQ(read(target), "0x49, 0xFF\r\n");

    // A dangling link's target is created, and the link itself stays.
    ASSERT_TRUE(writeFileReplacing((dir / "dangling.csv").string(), "x").ok);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.csv"));
    EXPECT_EQ(read(dir / "data" / "new.csv"), "x");

    // The temporary file went beside the target, and is gone.
    auto names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"chain.csv", "dangling.csv", "data", "relative.csv"}));
    // data holds just history.csv and new.csv, so no temporary file is left there either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), fs::directory_iterator()), 2);

    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    // A loop of links fails, and the message names the path given.
    const FileWriteResult loop = writeFileReplacing((dir / "loop-a").string(), "x");
    EXPECT_FALSE(loop.ok);
    EXPECT_NE(loop.error.find("loop-a"), std::string::npos);
    fs::create_symlink("data", dir / "folder-link");
    // A link to a folder is refused just as the folder itself is.
    EXPECT_FALSE(writeFileReplacing((dir / "folder-link").string(), "x").ok);
}

namespace {

// What stands at the target: made at a path, and told again afterwards.
struct Node {
    const char* name;
    // Returns whether the node was made at the path.
    std::function<bool(const std::string& path)> make;
    // Returns whether the node at the path is still the one that was made.
    std::function<bool(const std::string& path)> stillThere;
};

// Lets gtest print the node by its name in failure messages and test names.
void PrintTo(const Node& n, std::ostream* out)
{
    *out << n.name;
}

class SaveOntoNode : public FileWrite, public testing::WithParamInterface<Node> {};

bool isFifo(const std::string& path)
{
    // symlink_status looks at the name itself, so a link to a FIFO does not count.
    return fs::is_fifo(fs::symlink_status(path));
}

// The node is a link to one of the system's devices, which exist on every machine.
Node systemDevice(const char* name, const char* device, unsigned major, unsigned minor)
{
    // The link points at the device's absolute path. The check requires the link unchanged and the
    // device still a character node with that major and minor.
    return Node{name, [device](const std::string& p) { return ::symlink(device, p.c_str()) == 0; },
                [device, major, minor](const std::string& p) {
                    return fs::is_symlink(p) && fs::read_symlink(p) == device &&
                           testsupport::isCharNode(device, major, minor);
                }};
}

} // namespace

TEST_P(SaveOntoNode, IsRefusedAndTheNodeStays)
{
    const Node& n = GetParam();
    const std::string node = (dir / "node").string();
    const bool made = n.make(node);
    // Making device nodes may need privileges, and the test skips only when that is the reason.
    if (!made && testsupport::deviceNodeRefused())
        GTEST_SKIP() << testsupport::deviceNodeNeedsRoot << "; LinkToNull and LinkToFull show it for anyone";
    ASSERT_TRUE(made);
    fs::create_symlink("node", dir / "link.csv");

    // Where the node is the system's own, a save gone wrong must not reach it, even under root.
    fs::permissions(dir, fs::perms::all);
    const testsupport::OrdinaryFileAccess ordinary;
    ASSERT_FALSE(ordinary.mayWriteIn("/dev"));
    // Both the node and a link to it must get the same refusal and message, with the node
    // unchanged after each try.
    for (const std::string& path : {node, (dir / "link.csv").string()}) {
        SCOPED_TRACE(path);
        const FileWriteResult r = writeFileReplacing(path, "0x49, 0xFF\r\n");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "Cannot create file \"" + path + "\": Not a regular file");
        EXPECT_TRUE(n.stillThere(node));
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
    auto names = entries();
    std::sort(names.begin(), names.end());
    // Only the two names the test made remain.
    EXPECT_EQ(names, (std::vector<std::string>{"link.csv", "node"})) << "no temporary file left";
}

// Null and Full are character nodes with the numbers of /dev/null and /dev/full. The two links
// point at the real devices, and the FIFO and socket cover the other kinds that are not regular
// files.
INSTANTIATE_TEST_SUITE_P(
    Each, SaveOntoNode,
    testing::Values(
        Node{"Null", [](const std::string& p) { return testsupport::makeCharNode(p, 1, 3); },
             [](const std::string& p) { return testsupport::isCharNode(p, 1, 3); }},
        Node{"Full", [](const std::string& p) { return testsupport::makeCharNode(p, 1, 7); },
             [](const std::string& p) { return testsupport::isCharNode(p, 1, 7); }},
        systemDevice("LinkToNull", "/dev/null", 1, 3),
        systemDevice("LinkToFull", "/dev/full", 1, 7),
        Node{"Fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, isFifo},
        Node{"Socket",
             [](const std::string& p) {
                 // Closing the bound socket leaves its name in the folder.
                 const int s = testsupport::bindSocketAt(p);
                 return s >= 0 && ::close(s) == 0;
             },
             [](const std::string& p) { return fs::is_socket(fs::symlink_status(p)); }}),
    [](const testing::TestParamInfo<Node>& info) { return std::string(info.param.name); });

TEST_F(FileWrite, ReadingBackAndTellingFilesFromFolders)
{
    const std::string path = (dir / "script.csv").string();
    // The s suffix keeps the embedded NUL and the tail, so the write and the read must both be
    // byte for byte.
    const std::string bytes = "0x49, 0xFF\r\n\0tail"s;
    ASSERT_TRUE(writeFileReplacing(path, bytes).ok);
    const FileReadResult r = readWholeFile(path);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, bytes);
    // The limit is inclusive, so a file of exactly that size is read.
    EXPECT_EQ(readWholeFile(path, bytes.size()).bytes, bytes) << "a file of just the limit is read";
    const FileReadResult unbounded = readWholeFile(path, SIZE_MAX);
    EXPECT_TRUE(unbounded.ok);
    EXPECT_EQ(unbounded.bytes, bytes) << "the largest limit reads the file";

    // fileExists is true for a regular file or a link to one, and false for a folder or a missing
    // name.
    EXPECT_TRUE(fileExists(path));
    EXPECT_FALSE(fileExists(dir.string()));
    EXPECT_FALSE(fileExists((dir / "missing.csv").string()));
    fs::create_symlink("script.csv", dir / "link.csv");
    EXPECT_TRUE(fileExists((dir / "link.csv").string()));

    const FileReadResult missing = readWholeFile((dir / "missing.csv").string());
    EXPECT_FALSE(missing.ok);
    // A missing file fails at open, with the system's message after the quoted path.
    EXPECT_EQ(missing.error, "Cannot open file \"" + (dir / "missing.csv").string() + "\": No such file or directory");
}

namespace {

// Something at a name that a script read must refuse, without waiting and
// without reading on.
struct Unreadable {
    const char* name;
    // Makes the thing at the path and reports success; a null make means a fed FIFO is used
    // instead.
    std::function<bool(const std::string& path)> make;
    // A printf format whose %s receives the path.
    const char* reason;
    const char* at = nullptr; // where it already is, in place of a name in the test's folder
};

void PrintTo(const Unreadable& u, std::ostream* out)
{
    *out << u.name;
}

class UnreadableScript : public FileWrite, public testing::WithParamInterface<Unreadable> {};

const char* const notRegular = "Cannot open file \"%s\": Not a regular file";
const char* const tooLarge = "Cannot read file \"%s\": File too large";

} // namespace

TEST_P(UnreadableScript, IsRefusedWithItsReason)
{
    const Unreadable& u = GetParam();
    // at names an existing path used as it is; otherwise the thing is made in the test's folder.
    const std::string path = u.at ? u.at : (dir / "script.csv").string();
    // A FIFO that a wrong read would wait on gets fed, so the test ends.
    std::optional<testsupport::FedFifo> fifo;
    bool made = false;
    if (u.make) {
        made = u.make(path);
    } else {
        fifo.emplace(path, "0x46, 0x15\r\n");
        made = fifo->made();
    }
    if (!made && testsupport::deviceNodeRefused())
        GTEST_SKIP() << testsupport::deviceNodeNeedsRoot << "; DevNull shows it for anyone";
    ASSERT_TRUE(made);
    // Whatever stands there, the runner goes on to read it.
    EXPECT_TRUE(fileExists(path));

    // Every case fails with empty bytes and the reason formatted with the path.
    const FileReadResult r = readWholeFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.bytes.empty());
    char expected[512];
    std::snprintf(expected, sizeof expected, u.reason, path.c_str());
    EXPECT_EQ(r.error, expected);
    // fed() being false shows the read never opened the FIFO and refused it by its type alone.
    if (fifo) {
        EXPECT_FALSE(fifo->fed()) << "the FIFO was opened";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, UnreadableScript,
    testing::Values(
        // A name that is there but cannot be opened, even by root; the
        // socket's name stays when it is closed.
        Unreadable{"Socket",
                   [](const std::string& p) {
                       const int s = testsupport::bindSocketAt(p);
                       return s >= 0 && ::close(s) == 0;
                   },
                   notRegular},
        Unreadable{"Fifo", nullptr, notRegular},
        Unreadable{"LinkToDevZero",
                   [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }, notRegular},
        Unreadable{"NullNode", [](const std::string& p) { return testsupport::makeCharNode(p, 1, 3); }, notRegular},
        Unreadable{"DevNull", [](const std::string&) { return true; }, notRegular, "/dev/null"},
        // Sparse: a size past the limit, nearly no disk.
        Unreadable{"PastTheLimit",
                   [](const std::string& p) {
                       std::ofstream(p, std::ios::binary) << "0x46, 0x15\r\n";
                       std::error_code ec;
                       // resize_file makes the file one byte past scriptFileLimit without writing
                       // those bytes.
                       fs::resize_file(p, scriptFileLimit + 1, ec);
                       return !ec;
                   },
                   tooLarge}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST(ScriptRead, AFileLongerThanItsSizeSaysIsCutAtTheLimit)
{
    // Files in /proc give a size of 0 and then their text.
    const FileReadResult r = readWholeFile("/proc/self/maps", 16);
    // A limit of 16 passes the size check on the reported 0, so the read itself must stop at the
    // limit and report the file as too large.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Cannot read file \"/proc/self/maps\": File too large");
    // Without a small limit the same file reads in full.
    EXPECT_TRUE(readWholeFile("/proc/self/maps").ok);
}
