// The script runner through its three commands: the File menu's script
// command and the two power-sequence buttons. What a line means is the
// core's (script_test); here is what a run does with the board, the image,
// the boxes, the progress window, the history and the refresh.

#include "temp_folder.h"
#include "board_window.h"
#include "qt_print.h"
#include "scrProg.h"
#include "special_files.h"
#include "user_input.h"

#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;
namespace fs = std::filesystem;

// Caption of the boxes that stop or refuse a script.
const QString scriptError = QStringLiteral("Script file error");
const QString title = QStringLiteral("Vexo control application");
// The record each File-menu run leaves first: the open dialog by name, with no caption.
const Shown openDialog{Kind::OpenFile, QStringLiteral("OpenDialog1"), QString()};

// An error box under the script caption, the form in which the refusals in these tests are
// expected.
Shown scriptBox(const char* text)
{
    return {Kind::Error, QLatin1String(text), scriptError};
}

// A window whose current folder is a fresh one, where the power-sequence
// files are looked up; the script-progress window is there as the program
// entry makes it.
class Scripts : public BoardWindow {
protected:
    void SetUp() override
    {
        BoardWindow::SetUp();
        current.emplace(dir);
        // Set before any run, since the runner shows this window and moves its progress bar.
        scriptProgress = &progress;
    }
    void TearDown() override
    {
        // The base tears down first, so the window is gone before the global pointer is cleared
        // and the current folder is given up.
        BoardWindow::TearDown();
        scriptProgress = nullptr;
        current.reset();
    }

    QString file(const char* name, const std::string& bytes) const
    {
        // Written in binary so line ends such as \r\n and a lone \r reach the runner exactly as
        // given. The temporary stream closes at the end of this statement, so the file is complete
        // before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return QString::fromStdString((dir / name).string());
    }
    // Runs a script through the File menu.
    void runScript(const QString& path)
    {
        // The recording dialogs hand this name to the open dialog that the menu command shows.
        dialogs.fileNames.push_back(path);
        userTrigger(*form->Open1);
    }
    std::vector<uint8_t> imageBytes() const
    {
        std::vector<uint8_t> bytes;
        // Covers the whole image, 0x40 to 0x7E, which is 63 bytes.
        for (int reg = 0x40; reg <= 0x7E; ++reg)
            bytes.push_back(form->registerImage.value(reg));
        return bytes;
    }

    // What the window looks like while a box is up.
    struct AtBox {
        bool progressVisible = false;
        int max = -1;
        int position = -1;
        bool history = true;
        QRect powerOn;
    };
    void watchBoxes()
    {
        // Takes the snapshot while the box is still up, since the run changes these values
        // afterwards.
        dialogs.onShown = [this](const Shown&) {
            boxes.push_back({progress.isVisible(), progress.ProgressBar1->max(), progress.ProgressBar1->position(),
                             form->historyEnabled, form->imgPON->geometry()});
        };
    }

    TscriptProgress progress;
    testsupport::TempFolder folder;
    // Declared after folder, so folder exists when dir is initialised from its path.
    fs::path dir = folder.path();
    // Optional so that TearDown can end it while the temporary folder still exists.
    std::optional<testsupport::CurrentFolder> current;
    std::vector<AtBox> boxes;
};

} // namespace

TEST_F(Scripts, LinesRunInOrderWithTheirSleepsThenTheControlsAreRefreshed)
{
    TForm1& f = startOnline();
    // Turned on so that the empty history at the end shows the run kept its writes out of it.
    f.historyEnabled = true;
    // Register 0x46 holds only combo boxes, whose refresh writes nothing;
    // 0x49 holds check boxes, which write their byte again.
    runScript(file("run.csv", "0x46, 0x00\r\n"
                              "\"0x46\",\"0x15\"\n"
                              "SLEEP, 20\r"
                              "$46 255, note\r\n"
                              "Sleep 20\r\n"
                              "70,0x2A\r\n"
                              "sleep,0\r\n"
                              "  0X59 , x22 ,\r\n"
                              "0x49, 0x80\r\n"));

    // Only the open dialog appears: each of the nine lines, in every spelling used, is accepted.
    EXPECT_EQ(dialogs.shown, std::vector<Shown>{openDialog});
    const auto requests = board.requests();
    // Six script writes plus one refresh write. "$46 255" goes out as 0x46 0xFF, the decimal 70 as
    // register 0x46, and the three sleep lines send nothing.
    ASSERT_EQ(requests.size(), 7u);
    std::vector<std::string> sent;
    for (const auto& r : requests)
        sent.push_back(r.hex());
    EXPECT_EQ(sent, (std::vector<std::string>{codecWrite(0x46, 0x00), codecWrite(0x46, 0x15), codecWrite(0x46, 0xFF),
                                              codecWrite(0x46, 0x2A), codecWrite(0x59, 0x22), codecWrite(0x49, 0x80),
                                              codecWrite(0x49, 0x80)}))
        << "the last write is cPBIS's, checked by the refresh";
    // The two 20 ms sleeps sit between the second and third writes and between the third and
    // fourth.
    EXPECT_GE(requests[2].received - requests[1].received, std::chrono::milliseconds(20));
    EXPECT_GE(requests[3].received - requests[2].received, std::chrono::milliseconds(20));

    // The last write to 0x46 is what the image holds, and the combos below show it after the
    // refresh.
    EXPECT_EQ(f.registerImage.value(0x46), 0x2A);
    EXPECT_EQ(f.registerImage.value(0x59), 0x22);
    EXPECT_EQ(f.cbDEM->itemIndex(), 0);
    EXPECT_EQ(f.cbPFM->itemIndex(), 2);
    EXPECT_EQ(f.cbSPX->itemIndex(), 2);
    EXPECT_EQ(f.cbGML->itemIndex(), 2);
    EXPECT_TRUE(f.cPBIS->isChecked());
    EXPECT_EQ(history(), QStringList()) << "neither the script's writes nor the refresh's are logged";
    EXPECT_TRUE(f.historyEnabled);
    EXPECT_FALSE(progress.isVisible());
    // The maximum equals the file's nine lines.
    EXPECT_EQ(progress.ProgressBar1->max(), 9);
    EXPECT_EQ(progress.ProgressBar1->position(), 8);
}

namespace {

struct Stop {
    const char* name;
    std::string line;  // between a good line before and one after
    const char* box;
    bool first = false; // the stopping line is the file's first
};

// Prints only the name, so a failing parameter is told apart by it.
void PrintTo(const Stop& s, std::ostream* out)
{
    *out << s.name;
}

class ScriptStops : public Scripts, public ::testing::WithParamInterface<Stop> {};

const char* const invalidRecord = "Invalid record was found on the Register setting file.";
const char* const invalidSleep = "Invalid sleep time.";
const char* const invalidData = "Invalid register data!";

} // namespace

TEST_P(ScriptStops, ABadLineShowsOneBoxAndStopsWithTheLinesBeforeApplied)
{
    const Stop& s = GetParam();
    TForm1& f = startOnline();
    // Stored without a write, so the refresh after the stop has a box to check, and its single
    // write of 0x49 shows the refresh ran.
    f.registerImage.storeUnmasked(0x49, 0x80); // for the refresh to show
    watchBoxes();
    const std::string before = "0x46, 0x15\r\n";
    const std::string after = "0x59, 0x22\r\n";
    // The bad line sits between two good ones. The good line after it, 0x59 0x22, must never run,
    // and the closing copy of before gives the file one more line.
    runScript(file("stop.csv", (s.first ? "" : before) + s.line + "\r\n" + after + before));

    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{openDialog, scriptBox(s.box)}));
    // Two boxes: the open dialog and the one error box, which is the second snapshot.
    ASSERT_EQ(boxes.size(), 2u);
    const AtBox& at = boxes[1];
    EXPECT_TRUE(at.progressVisible);
    // The maximum counts every line of the file: four, or three without the leading good line. The
    // position counts the lines done before the stop.
    EXPECT_EQ(at.max, s.first ? 3 : 4);
    EXPECT_EQ(at.position, s.first ? 0 : 1);
    // The history is off while the box is up and back on once the run ends.
    EXPECT_FALSE(at.history);

    std::vector<std::string> expected;
    if (!s.first)
        expected.push_back(codecWrite(0x46, 0x15));
    expected.push_back(codecWrite(0x49, 0x80)); // the refresh checks cPBIS
    EXPECT_EQ(wire(), expected);
    // The line after never ran.
    EXPECT_EQ(f.registerImage.value(0x59), 0x00);
    EXPECT_TRUE(f.cPBIS->isChecked());
    EXPECT_FALSE(progress.isVisible());
    EXPECT_TRUE(f.historyEnabled);
    EXPECT_EQ(history(), QStringList());
}

// Every case stops with one of the three boxes. A value over 0xFF gives invalid data only when the
// register field reads, which 0x4O does not. Bytes before the first record, as in ByteOrderMark,
// make it an invalid record.
INSTANTIATE_TEST_SUITE_P(
    EachStop, ScriptStops,
    ::testing::Values(Stop{"EmptyLine", "", invalidRecord}, Stop{"BlanksAndTabs", " \t ", invalidRecord},
                      Stop{"OneField", "0x49", invalidRecord}, Stop{"ValueNotANumber", "0x49, 0xFG", invalidRecord},
                      Stop{"QuotedWithTrailingBlank", "\"0x49 \",\"0xFF\"", invalidRecord},
                      Stop{"Header", "Register,Value", invalidRecord, true},
                      Stop{"ByteOrderMark", "\xEF\xBB\xBF" "0x46, 0x15", invalidRecord, true},
                      Stop{"SleepWithoutTime", "sleep", invalidSleep}, Stop{"SleepAbc", "sleep, abc", invalidSleep},
                      Stop{"SleepMinusOne", "sleep, -1", invalidSleep},
                      Stop{"SleepAllOnes", "SLEEP, 0xFFFFFFFF", invalidSleep},
                      Stop{"Value256", "0x49, 256", invalidData}, Stop{"Value0x100", "0x49, 0x100", invalidData},
                      Stop{"ValueMinusOne", "0x49, -1", invalidData},
                      Stop{"BadRegisterBeforeBadValue", "0x4O, 0x100", invalidRecord}),
    [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

TEST_F(Scripts, AnEmptyFileWritesNothingAndStillRefreshes)
{
    TForm1& f = startOnline();
    f.historyEnabled = false;
    // Stored without a write, so the one write seen can only be the refresh's.
    f.registerImage.storeUnmasked(0x49, 0x80);
    // Set high so the run visibly resets it to 0 for a file with no lines.
    progress.ProgressBar1->setMax(50);
    // An empty file still counts as a successful run.
    EXPECT_TRUE(f.RunScript(file("empty.csv", "")));
    EXPECT_EQ(progress.ProgressBar1->max(), 0);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(0x49, 0x80)}) << "only the refresh's";
    EXPECT_TRUE(f.cPBIS->isChecked());
    EXPECT_TRUE(f.historyEnabled) << "on after a run, whatever it was before";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Scripts, WithoutABoardAScriptSetsTheImageAsWrittenAndThePanels)
{
    TForm1& f = start("/nonexistent/libTollan.so");
    dialogs.shown.clear();
    // 0x7F, 0x3F and -1 fall outside the 0x40 to 0x7E image.
    runScript(file("offline.csv", "0x49, 0x81\r\n0x55, 0xFF\r\n0x7F, 0x12\r\n0x3F, 0x13\r\n-1, 0x14\r\n"));
    EXPECT_EQ(dialogs.shown, std::vector<Shown>{openDialog});
    // Bytes no line touched stay 0 without a board.
    auto expected = std::vector<uint8_t>(63, 0);
    expected[0x49 - 0x40] = 0x81;
    expected[0x55 - 0x40] = 0xFF; // no write, so no mask either
    EXPECT_EQ(imageBytes(), expected) << "registers outside the image are not stored";
    EXPECT_TRUE(f.cPBIS->isChecked());
    EXPECT_TRUE(f.cPSPL->isChecked());
    EXPECT_FALSE(f.cPSPR->isChecked());
    // Offline writes leave Memo1 empty.
    EXPECT_EQ(f.Memo1->toPlainText(), QString());
}

TEST_F(Scripts, RegistersOutsideTheImageAreSentButNeverStored)
{
    startOnline();
    const auto before = imageBytes();
    runScript(file("outside.csv", "0x7F, 0x12\r\n0x3F, 0x13\r\n-1, 0x14\r\n0x1FF, 0x15\r\n"));
    // Only the register's low byte goes on the wire, so -1 and 0x1FF both arrive as 0xFF.
    EXPECT_EQ(wire(), (std::vector<std::string>{codecWrite(0x7F, 0x12), codecWrite(0x3F, 0x13),
                                                codecWrite(0xFF, 0x14), codecWrite(0xFF, 0x15)}));
    // None of the four registers lies in the image, so the image is unchanged.
    EXPECT_EQ(imageBytes(), before);
    EXPECT_EQ(dialogs.shown, std::vector<Shown>{openDialog});
}

TEST_F(Scripts, ABoardThatStoppedAnsweringGivesOneMessagePerRecordLineAndNoStop)
{
    TForm1& f = startOnline();
    // With -1 the board stays silent for the whole run.
    board.injectFault(boardsim::Fault::Silent, -1);
    runScript(file("silent.csv", "0x46, 0x15\r\nsleep, 1\r\n0x59, 0x22\r\n"));
    const Shown writeError{Kind::Message, QStringLiteral("Communication error: WRERR0002"), title};
    // One message per register line, none for the sleep, and no script box, so the run goes on.
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{openDialog, writeError, writeError}));
    // The image takes each value even though no write was answered.
    EXPECT_EQ(f.registerImage.value(0x46), 0x15);
    EXPECT_EQ(f.registerImage.value(0x59), 0x22);
    EXPECT_TRUE(f.historyEnabled);
}

TEST_F(Scripts, ANameThatIsNoFileIsRefusedAndChangesNothing)
{
    TForm1& f = startOnline();
    // A folder carrying a script's name.
    fs::create_directory(dir / "folder.csv");
    f.historyEnabled = false;
    watchBoxes();
    // Answered in order: cancel, a name with no file, and the folder.
    dialogs.fileNames = {QString(), QString::fromStdString((dir / "missing").string()),
                         QString::fromStdString((dir / "folder.csv").string())};
    userTrigger(*f.Open1); // cancelled
    userTrigger(*f.Open1);
    userTrigger(*f.Open1);
    // Cancelling shows only the dialog, while the missing name and the folder each get the same
    // refusal box.
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{openDialog, openDialog, scriptBox("File not exist."), openDialog,
                                                 scriptBox("File not exist.")}));
    // The dialog keeps the last name picked even though it was refused.
    EXPECT_EQ(f.OpenDialog1->fileName, QString::fromStdString((dir / "folder.csv").string()));
    // No refusal showed the progress window.
    for (const AtBox& at : boxes)
        EXPECT_FALSE(at.progressVisible);
    EXPECT_FALSE(f.historyEnabled) << "left as it was";
    // Called directly with a relative name that does not exist in the current folder, the runner
    // reports failure.
    EXPECT_FALSE(f.RunScript(QStringLiteral("missing.csv")));
    EXPECT_TRUE(wire().empty());
}

namespace {

// A script name with something there that is no file to read: picked in
// the open dialog, or standing as power_on.csv.
struct Unreadable {
    const char* name;
    const char* file;
    enum class What { socket, fifo, linkToDevZero } what;
};

void PrintTo(const Unreadable& u, std::ostream* out)
{
    *out << u.name;
}

class UnreadableScripts : public Scripts, public ::testing::WithParamInterface<Unreadable> {};

} // namespace

TEST_P(UnreadableScripts, AreReportedWithoutWaitingAndTheRunStillEndsCleanly)
{
    const Unreadable& u = GetParam();
    const std::string path = (dir / u.file).string();
    int socket = -1;
    // A wrong read of the FIFO gets a line to run, so the test ends.
    std::optional<testsupport::FedFifo> fifo;
    switch (u.what) {
    case Unreadable::What::socket:
        // A bound socket gives the name an entry that is no regular file.
        socket = testsupport::bindSocketAt(path);
        ASSERT_GE(socket, 0);
        break;
    case Unreadable::What::fifo:
        fifo.emplace(path, "0x46, 0x15\r\n");
        ASSERT_TRUE(fifo->made());
        break;
    case Unreadable::What::linkToDevZero:
        // A link to an endless device standing behind a script name.
        fs::create_symlink("/dev/zero", path);
        break;
    }
    // power_on.csv is run through its button, and the others through the File menu.
    const bool powerButton = std::string(u.file) == "power_on.csv";
    // Started after the file is made, since the power-on button takes its availability from the
    // file at creation.
    TForm1& f = startOnline();
    f.registerImage.storeUnmasked(0x49, 0x80);
    watchBoxes();

    if (powerButton)
        userClick(*f.imgPON);
    else
        runScript(QString::fromStdString(path));
    // Closed only after the run, so the socket stood at the path the whole time.
    if (socket >= 0)
        ::close(socket);

    // The name as the runner was given it.
    const QString name = powerButton ? QStringLiteral("power_on.csv") : QString::fromStdString(path);
    // The refusal names the file as the runner got it: bare from the button, full from the dialog.
    const Shown box{Kind::Error, QStringLiteral("Cannot open file \"%1\": Not a regular file").arg(name), scriptError};
    const auto expected = powerButton ? std::vector<Shown>{box} : std::vector<Shown>{openDialog, box};
    EXPECT_EQ(dialogs.shown, expected);
    ASSERT_FALSE(boxes.empty());
    // The box came up with the history off.
    EXPECT_FALSE(boxes.back().history);
    EXPECT_TRUE(f.historyEnabled);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_TRUE(f.cPBIS->isChecked()) << "refreshed";
    // Nothing from the file reached the board.
    EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(0x49, 0x80)}) << "only the refresh's";
    if (fifo) {
        EXPECT_FALSE(fifo->fed()) << "the FIFO was opened";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, UnreadableScripts,
    ::testing::Values(
        // There, and no folder, but no one can open it.
        Unreadable{"Socket", "socket.csv", Unreadable::What::socket},
        Unreadable{"Fifo", "fifo.csv", Unreadable::What::fifo},
        Unreadable{"PowerOnFifo", "power_on.csv", Unreadable::What::fifo},
        Unreadable{"LinkToDevZero", "zero.csv", Unreadable::What::linkToDevZero}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST_F(Scripts, ASavedHistoryAndASnapshotRunBackAsScripts)
{
    // Zeroes the board's whole register range before start-up, so the window reads known values.
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        board.setCodec(reg, 0);
    TForm1& f = startOnline();
    f.WriteRegister(0x59, 0x22);
    f.WriteRegister(0x46, 0x15);
    // Three writes to two registers, kept in order in the history.
    f.WriteRegister(0x59, 0x33);
    const QString history = QString::fromStdString((dir / "history.csv").string());
    dialogs.fileNames = {history};
    // The save button asks for a file name and writes the history there.
    userClick(*f.imgSave);

    // Put back to zero so the replay must rewrite them.
    board.setCodec(0x59, 0);
    board.setCodec(0x46, 0);
    board.clearLog();
    runScript(history);
    EXPECT_EQ(wire(), (std::vector<std::string>{codecWrite(0x59, 0x22), codecWrite(0x46, 0x15), codecWrite(0x59, 0x33)}));
    EXPECT_EQ(board.codec(0x59), 0x33);

    // The snapshot: every register 0x40-0x7C, in ascending order.
    const QString snapshot = QString::fromStdString((dir / "snapshot.csv").string());
    dialogs.fileNames = {snapshot};
    // Writes a snapshot of the registers to the picked file.
    userTrigger(*f.SaveRegisterDump);
    std::vector<std::string> rewrites;
    // Each expected write is taken from the board before the register is overwritten with 0xEE, so
    // the replay must restore every one.
    for (int reg = 0x40; reg <= 0x7C; ++reg) {
        rewrites.push_back(codecWrite(reg, board.codec(reg)));
        board.setCodec(reg, 0xEE);
    }
    board.clearLog();
    runScript(snapshot);
    auto sent = wire();
    // 0x40 to 0x7C is 61 registers.
    ASSERT_GE(sent.size(), 61u);
    sent.resize(61); // the refresh may write after them
    EXPECT_EQ(sent, rewrites);
    EXPECT_EQ(board.codec(0x59), 0x33);
    EXPECT_EQ(board.codec(0x46), 0x15);

    // A typed line that is no register record stops the run at that line.
    f.Memo1->setPlainText(QStringLiteral("0x46, 0x01\ntyped note\n0x46, 0x02"));
    dialogs.fileNames = {history};
    // The save's question is answered yes; with no answer queued it would count as no.
    dialogs.answers = {true};
    userClick(*f.imgSave);
    dialogs.shown.clear();
    board.clearLog();
    runScript(history);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{openDialog, scriptBox(invalidRecord)}));
    // The first typed line ran, then the run stopped at the note, so 0x02 never went out.
    EXPECT_EQ(board.codec(0x46), 0x01);
}

TEST_F(Scripts, PowerButtonsTakeTheirPictureAndAvailabilityFromTheFilesAtCreation)
{
    const struct {
        bool on;
        bool off;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "power_on.csv " << c.on << ", power_off.csv " << c.off);
        // Both files are removed first so each case starts from only the files it names.
        fs::remove(dir / "power_on.csv");
        fs::remove(dir / "power_off.csv");
        if (c.on)
            file("power_on.csv", "");
        if (c.off)
            file("power_off.csv", "");
        // A window made directly shows what its constructor found.
        TForm1 f;
        EXPECT_EQ(f.imgPON->isEnabled(), c.on);
        // The power-on button uses picture 0 when its file exists and 2 when not; the power-off
        // button uses 1 and 3.
        EXPECT_EQ(f.imgPON->picture().toImage(), f.ImageList1->picture(c.on ? 0 : 2).toImage());
        EXPECT_EQ(f.imgPOFF->isEnabled(), c.off);
        EXPECT_EQ(f.imgPOFF->picture().toImage(), f.ImageList1->picture(c.off ? 1 : 3).toImage());
    }
    // A folder of that name is no file.
    fs::remove(dir / "power_on.csv");
    // A folder by that name leaves the button disabled.
    fs::create_directory(dir / "power_on.csv");
    TForm1 f;
    EXPECT_FALSE(f.imgPON->isEnabled());
}

TEST_F(Scripts, APowerButtonRunsItsFileStayingPressedAndLooksForTheFileAgainOnClick)
{
    // The end line is no record, so the run stops after the first write with a script box.
    file("power_on.csv", "0x46, 0x15\r\nend\r\n");
    TForm1& f = startOnline();
    const QRect rest = f.imgPON->geometry();
    // Made after start-up, so the power-off button, set up at creation, runs nothing.
    file("power_off.csv", "0x46, 0x01\r\n"); // too late for its button
    watchBoxes();

    userClick(*f.imgPOFF);
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(dialogs.shown.empty());

    userClick(*f.imgPON);
    EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(0x46, 0x15)});
    EXPECT_EQ(dialogs.shown, std::vector<Shown>{scriptBox(invalidRecord)});
    ASSERT_EQ(boxes.size(), 1u);
    // While the box is up the button sits one pixel lower and to the right with height 23, and its
    // resting geometry comes back after the run.
    EXPECT_EQ(boxes[0].powerOn, QRect(rest.x() + 1, rest.y() + 1, rest.width(), 23)) << "pressed while it runs";
    EXPECT_EQ(f.imgPON->geometry(), rest);

    // Gone after the start: the button stays available but runs nothing.
    fs::remove(dir / "power_on.csv");
    board.clearLog();
    dialogs.shown.clear();
    userClick(*f.imgPON);
    EXPECT_TRUE(f.imgPON->isEnabled());
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Scripts, ThePowerOffButtonRunsItsOwnFile)
{
    file("power_on.csv", "0x46, 0x15\r\n");
    file("power_off.csv", "0x46, 0x01\r\n");
    TForm1& f = startOnline();
    // Runs power_off.csv's own line, not power_on.csv's.
    userClick(*f.imgPOFF);
    EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(0x46, 0x01)});
    EXPECT_TRUE(dialogs.shown.empty());
}
