// The register snapshot and the history file, saved through the save
// dialog with the overwrite question, and clearing the history.

#include "special_files.h"
#include "temp_folder.h"
#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

#include <QTextCursor>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;
namespace fs = std::filesystem;

// Caption of every message and exception box the snapshot and history saves show in these tests.
const QString title = QStringLiteral("Vexo control application");
// Every save, of the snapshot or of the history, opens with this recorded dialog: object name
// "SaveDialog1" and an empty caption.
const Shown saveDialog{Kind::SaveFile, QStringLiteral("SaveDialog1"), QString()};
// The recorder compares text and caption character for character, so this must match the
// application's wording exactly as written.
const Shown overwriteQuestion{Kind::Question,
                              QStringLiteral("The file you specified is already exists.\nAre you sure you want to save?"),
                              QStringLiteral("File exits")};

// Each test gets a fresh temporary folder. The fixture's helpers read and write files there, while
// the base class supplies the board, the recorded dialogs, the wire log and the history.
class RecordFiles : public BoardWindow {
protected:
    // Gives the full path of a file in the test's folder, in the form the recorded save dialog
    // hands back.
    QString name(const char* file) const { return QString::fromStdString((dir / file).string()); }
    static std::string read(const QString& path) { return testsupport::readFile(path.toStdString()); }
    static void write(const QString& path, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the next step.
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    }

    // Both saves to `link`, which leads to a device (1, 7) at `device`, are refused and leave
    // the device and the link as they were.
    void expectBothSavesRefused(const QString& link, const std::string& device)
    {
        // A line must be written so the history save has something to write. The link already
        // exists, so each save asks the overwrite question and gets one queued Yes.
        TForm1& f = startOnline();
        const Shown refused{Kind::Exception, QStringLiteral("Cannot create file \"%1\": Not a regular file.").arg(link),
                            title};
        f.WriteRegister(0x49, 0xFF);
        // The first name and answer go to the history save through imgSave, the second to the
        // snapshot save.
        dialogs.fileNames = {link, link};
        dialogs.answers = {true, true};
        {
            // Where the device is the system's own, a save gone wrong must not reach it, even
            // under root.
            fs::permissions(dir, fs::perms::all);
            const testsupport::OrdinaryFileAccess ordinary;
            ASSERT_FALSE(ordinary.mayWriteIn("/dev"));
            userClick(*f.imgSave);
            userTrigger(*f.SaveRegisterDump);
        }
        // Each of the two saves shows the dialog, the question and the refusal, in that order.
        EXPECT_EQ(dialogs.shown,
                  (std::vector<Shown>{saveDialog, overwriteQuestion, refused, saveDialog, overwriteQuestion, refused}));
        EXPECT_TRUE(testsupport::isCharNode(device, 1, 7));
        EXPECT_TRUE(fs::is_symlink(link.toStdString()));
    }

    // Members initialize in declaration order, so the folder exists before its path is copied into
    // `dir`.
    testsupport::TempFolder folder;
    fs::path dir = folder.path();
};

// The snapshot of a board whose register r holds value(r).
std::string snapshotOfBoard(uint8_t (*value)(int reg))
{
    // Covers registers 0x40 through 0x7C, which is 61 lines. Each line is "0xRR, 0xVV\r\n", 12
    // bytes that fit the 16-byte buffer with its terminator, for 732 bytes in all.
    std::string text;
    for (int reg = 0x40; reg <= 0x7C; ++reg) {
        char line[16];
        std::snprintf(line, sizeof line, "0x%02X, 0x%02X\r\n", reg, value(reg));
        text += line;
    }
    return text;
}

uint8_t xored(int reg)
{
    // Gives each register its own value, so a line written with the wrong register's value shows
    // up.
    return static_cast<uint8_t>(reg ^ 0x5A);
}

uint8_t zero(int)
{
    return 0;
}

} // namespace

TEST_F(RecordFiles, SnapshotReadsTheLiveRegistersInOrderAndLeavesTheImage)
{
    // The board holds values up to 0x7E, but the snapshot covers only 0x40 through 0x7C.
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        board.setCodec(reg, xored(reg));
    TForm1& f = startOnline();
    // The image is not where the values come from.
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        f.registerImage.storeUnmasked(reg, 0x11);
    dialogs.fileNames = {name("snap.csv")};

    userTrigger(*f.SaveRegisterDump);

    EXPECT_EQ(dialogs.shown, std::vector<Shown>{saveDialog});
    const std::string saved = read(name("snap.csv"));
    // 61 lines of 12 bytes each make 732 bytes.
    EXPECT_EQ(saved.size(), 732u);
    EXPECT_EQ(saved, snapshotOfBoard(xored));
    std::vector<std::string> reads;
    for (int reg = 0x40; reg <= 0x7C; ++reg)
        reads.push_back(codecRead(reg));
    // The wire must hold exactly one codec read per register, in ascending order, and nothing
    // else.
    EXPECT_EQ(wire(), reads);
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        EXPECT_EQ(f.registerImage.value(reg), 0x11);
    // The snapshot adds no line to the history.
    EXPECT_EQ(history(), QStringList());
}

TEST_F(RecordFiles, SnapshotWithoutABoardHoldsZeroForEveryRegister)
{
    // A library path that does not exist leaves the window without a board. The start-up's box is
    // recorded and then cleared.
    TForm1& f = start("/nonexistent/libTollan.so");
    dialogs.shown.clear();
    // A value stored in the image does not reach the snapshot, so every line still reads zero.
    f.registerImage.store(0x49, 0xFF);
    dialogs.fileNames = {name("snap")}; // the dialog adds its extension
    userTrigger(*f.SaveRegisterDump);
    EXPECT_EQ(dialogs.shown, std::vector<Shown>{saveDialog});
    EXPECT_EQ(read(name("snap.csv")), snapshotOfBoard(zero));
}

TEST_F(RecordFiles, AFailedReadIsReportedAndTheSnapshotGoesOnWithZero)
{
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        board.setCodec(reg, xored(reg));
    TForm1& f = startOnline();
    board.injectFault(boardsim::Fault::BadAck, 1, 3); // the read of 0x43
    dialogs.fileNames = {name("snap.csv")};
    userTrigger(*f.SaveRegisterDump);

    // A single message box reports the failed read, and no exception box follows.
    EXPECT_EQ(dialogs.shown,
              (std::vector<Shown>{saveDialog, {Kind::Message, QStringLiteral("Communication error: RDERR0003"), title}}));
    EXPECT_EQ(read(name("snap.csv")),
              snapshotOfBoard([](int reg) { return reg == 0x43 ? uint8_t{0} : xored(reg); }));
    // All 61 reads still go out: the failed one is neither retried nor allowed to stop the loop.
    EXPECT_EQ(wire().size(), 61u);
}

TEST_F(RecordFiles, SnapshotOverSpiIsRefusedBeforeTheDialog)
{
    TForm1& f = startOnline();
    userTrigger(*f.SPI1);
    // The log is cleared after switching to SPI, so the wire shows only what the snapshot itself
    // sends.
    board.clearLog();
    userTrigger(*f.SaveRegisterDump);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Message, QStringLiteral("Plese use this feature at I2C mode."), title}}));
    EXPECT_TRUE(wire().empty());
}

TEST_F(RecordFiles, AnExistingFileIsReplacedOnlyAfterYes)
{
    TForm1& f = startOnline();
    const QString path = name("taken.csv");
    write(path, "old");

    // Cancel, then No: nothing read, nothing written.
    dialogs.fileNames = {QString(), path};
    userTrigger(*f.SaveRegisterDump);
    userTrigger(*f.SaveRegisterDump);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{saveDialog, saveDialog, overwriteQuestion}));
    EXPECT_EQ(read(path), "old");
    EXPECT_TRUE(wire().empty());

    dialogs.shown.clear();
    // Puts a line in the history. The history save below asks the same question, and with no
    // answer queued it writes nothing.
    f.WriteRegister(0x49, 0xFF);
    dialogs.fileNames = {path};
    userClick(*f.imgSave);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{saveDialog, overwriteQuestion}));
    EXPECT_EQ(read(path), "old");

    dialogs.shown.clear();
    dialogs.fileNames = {path};
    // Yes replaces the old content with the history, one CRLF-terminated line.
    dialogs.answers = {true};
    userClick(*f.imgSave);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{saveDialog, overwriteQuestion}));
    EXPECT_EQ(read(path), "0x49, 0xFF\r\n");
}

// The platform's error goes to the application's exception box: the
// application title as caption, a full stop appended.
TEST_F(RecordFiles, AFailedSaveKeepsTheOldFileAndShowsWhyInTheExceptionBox)
{
    TForm1& f = startOnline();
    const QString path = name("keep.csv");
    write(path, "old");
    fs::create_directory(dir / "folder.csv");

    // A name that is a folder gets no question; the save fails.
    dialogs.fileNames = {name("folder.csv")};
    userClick(*f.imgSave);
    EXPECT_EQ(dialogs.shown,
              (std::vector<Shown>{saveDialog,
                                  {Kind::Exception,
                                   QStringLiteral("Cannot create file \"%1\": Is a directory.").arg(name("folder.csv")),
                                   title}}));
    EXPECT_TRUE(fs::is_directory(dir / "folder.csv"));

    // A snapshot cut short by the file size limit.
    dialogs.shown.clear();
    dialogs.fileNames = {path};
    dialogs.answers = {true};
    rlimit saved{};
    // The file size limit and the SIGXFSZ handler are saved here so both can be restored after the
    // save. With the signal ignored, going past the limit makes the write fail instead of ending
    // the process.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is lowered only when the question appears, so the dialog itself is unaffected and
    // the 732-byte snapshot write exceeds 100 bytes.
    dialogs.onShown = [&](const Shown& s) {
        if (s.kind != Kind::Question)
            return;
        // Copying the saved limit keeps the hard limit, so the soft limit can be raised back
        // afterwards.
        rlimit small = saved;
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    userTrigger(*f.SaveRegisterDump);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(dialogs.shown,
              (std::vector<Shown>{saveDialog, overwriteQuestion,
                                  {Kind::Exception, QStringLiteral("Cannot write file \"%1\": File too large.").arg(path),
                                   title}}));
    EXPECT_EQ(read(path), "old");
    // Only keep.csv and folder.csv remain in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no partial file left";
}

// Through a link to a device node, neither save may put a file in the
// node's place; both say why.
TEST_F(RecordFiles, ASaveThroughALinkToADeviceLeavesTheDevice)
{
    const std::string node = (dir / "full").string();
    // Making the node may need privilege. The test is skipped only when the platform refuses it;
    // any other failure reaches the assertion below.
    if (!testsupport::makeCharNode(node, 1, 7) && testsupport::deviceNodeRefused())
        GTEST_SKIP() << testsupport::deviceNodeNeedsRoot << "; ASaveThroughALinkToDevFullLeavesIt shows it for anyone";
    ASSERT_TRUE(testsupport::isCharNode(node, 1, 7));
    // The relative target "full" resolves inside the test's folder, next to the link.
    fs::create_symlink("full", dir / "full.csv");
    expectBothSavesRefused(name("full.csv"), node);
    // The node and the link are the only two entries.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST_F(RecordFiles, ASaveThroughALinkToDevFullLeavesIt)
{
    fs::create_symlink("/dev/full", dir / "full.csv");
    expectBothSavesRefused(name("full.csv"), "/dev/full");
    // Only the link lives in the folder; its target is outside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(RecordFiles, HistoryIsSavedAsTheMemoHoldsItAndClearedWithoutAQuestion)
{
    TForm1& f = startOnline();
    f.WriteRegister(0x49, 0xFF);
    f.WriteRegister(0x40, 0x05);
    dialogs.fileNames = {name("history.csv")};
    userClick(*f.imgSave);
    EXPECT_EQ(read(name("history.csv")), "0x49, 0xFF\r\n0x40, 0x05\r\n");
    // The two entries on the wire are the two register writes themselves.
    EXPECT_EQ(wire().size(), 2u) << "the history save reads nothing";

    // Typed text is saved with it, a soft line break as a line of its own.
    QTextCursor cursor(f.Memo1->document());
    cursor.movePosition(QTextCursor::End);
    // The no-break space is saved as UTF-8 bytes C2 A0. The line separator is saved as CRLF, and
    // every line, the last one included, ends in CRLF.
    cursor.insertText(QStringLiteral("\nnote\u00A0one") + QChar(QChar::LineSeparator) + QStringLiteral("two"));
    dialogs.fileNames = {name("typed.csv")};
    userClick(*f.imgSave);
    EXPECT_EQ(read(name("typed.csv")), "0x49, 0xFF\r\n0x40, 0x05\r\nnote\xC2\xA0one\r\ntwo\r\n");

    // Clearing asks nothing; the loop at the end checks that only save dialogs were shown.
    userClick(*f.imgClear);
    EXPECT_EQ(f.Memo1->toPlainText(), QString());
    dialogs.fileNames = {name("empty.csv")};
    userClick(*f.imgSave);
    // An empty history still creates the file, with zero bytes.
    EXPECT_TRUE(fs::exists(dir / "empty.csv"));
    EXPECT_EQ(read(name("empty.csv")), "");

    f.WriteRegister(0x41, 0x01);
    // After the clear, the history holds only this new write.
    EXPECT_EQ(history(), QStringList{QStringLiteral("0x41, 0x01")}) << "a new history starts";
    for (const Shown& s : dialogs.shown)
        EXPECT_EQ(s, saveDialog);
}
