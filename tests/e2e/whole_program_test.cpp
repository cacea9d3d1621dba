// A user's sessions with the whole program, from start to exit.

#include "whole_program.h"

#include <QApplication>
#include <QFileDialog>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace wholeprogram;

// Someone else can take the line: opened and locked exclusively.
bool portFree(const std::string& device)
{
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY stops the line from
    // becoming this process's controlling terminal. A line in exclusive mode refuses the open for
    // anyone but root, so that case returns false.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; closing the descriptor
    // releases the lock again.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

// Descriptors of this process that lead to the device.
int openOn(const std::string& device)
{
    int count = 0;
    // Each entry is a symbolic link to what its descriptor refers to.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // read_symlink reports failures through this error code instead of throwing, so an entry
        // that cannot be read is simply not counted.
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) == device)
            ++count;
    }
    return count;
}

// The library the program binds: the one next to this executable.
std::string libraryNextToUs()
{
    // /proc/self/exe names the running test executable, so the path follows the build folder, not
    // the library search path.
    return (fs::read_symlink("/proc/self/exe").parent_path() / "libTollan.so").string();
}
bool libraryLoaded()
{
    // RTLD_NOLOAD only finds a library already in the process and never loads one. The handle it
    // returns adds a reference, which dlclose drops again.
    void* handle = ::dlopen(libraryNextToUs().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// A user's clearing of an edit before typing: select all, then type over it.
void retype(Edit& edit, const QString& text)
{
    // Ctrl+A selects the edit's whole text, so the typed text replaces it instead of being added
    // to it.
    userKey(edit, Qt::Key_A, Qt::ControlModifier);
    userType(edit, text);
}

// An environment variable set for a while.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        // The old value is saved before it is overwritten, so the destructor can restore it or
        // unset the variable when it had none.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Copying is deleted so that only one object restores a given variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Everything in a folder, at any depth, hidden entries too.
std::vector<std::string> contents(const fs::path& folder)
{
    // Paths are relative to the folder and sorted, so results compare equal whatever order the
    // directory lists them in. An empty folder gives an empty vector.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// One session covers start-up, a power-on script, a direct write, saving a snapshot, reopening it
// and exit. Each step checks exactly what the board received, then clears the log for the next
// step.
TEST_F(WholeProgram, AUserSessionAgainstTheBoardFromStartToExit)
{
    boardsim::Board board;
    // reg ^ 0xA5 gives each register a distinct value, so a read or write of the wrong register
    // shows in the snapshot.
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        board.setCodec(reg, static_cast<uint8_t>(reg ^ 0xA5));
    board.setCodec(0x40, 0x05); // headphone gain 5, not muted: the direct write below moves both
    board.setCodec(0x4D, 0x15); // three status bits set: their boxes read the register again
    board.linkAs(ports.path(), 1);
    // These are the descriptors this process already holds on the device, so the end of the test
    // can check that the program left none of its own.
    const int openBefore = openOn(board.devicePath());

    // Power bits; a sleep between the lines.
    file("power_on.csv", "0x49, 0xFF\r\n0x4A, 0x01\r\nsleep, 20\r\n0x52, 0x3F\r\n");
    // The sleep line sends nothing, so only the three register writes reach the board, in file
    // order.
    const Requests powerOn{codecWrite(0x49, 0xFF), codecWrite(0x4A, 0x01), codecWrite(0x52, 0x3F)};
    const std::string snapshot = (dir / "snapshot.csv").string();
    Requests snapshotReads, snapshotWrites;
    std::string snapshotText;

    const int result = runProgram({
        [&](TForm1& f) {
            // Start-up traffic is compared whole and in order. The reads run from 0x40 to 0x68,
            // and the three extra reads of 0x4D come after them.
            Requests expected{packet({0x8F, 0x00, 0xFF})}; // the probe
            const int kinds[8] = {1, 0, 0, 0, 0, 0, 4, 0}; // codec on I2C, interface, receiver
            for (int k = 0; k < 8; ++k)
                expected.push_back(packet({0x50 + k, 0x00, kinds[k]}));
            expected.push_back(packet({0xAF, 0x00, 0x1E, 1}));
            expected.push_back(packet({0xAF, 0x00, 0x1D, 1})); // I2C
            for (int reg = 0x40; reg <= 0x68; ++reg)
                expected.push_back(codecRead(reg));
            for (int box = 0; box < 3; ++box)
                expected.push_back(codecRead(0x4D));
            EXPECT_EQ(wire(board), expected);
            EXPECT_EQ(f.StatusBar1->simpleText(), QStringLiteral("Ready"));
            // While the program runs it holds the line, so an open or a lock from here fails.
            EXPECT_FALSE(portFree(board.devicePath())) << "the program holds the line";
            board.clearLog();
        },
        [&](TForm1& f) {
            userClick(*f.imgPON);
            const Requests sent = wire(board);
            // The ASSERT ends the step before three elements are sliced off a shorter vector.
            ASSERT_GE(sent.size(), powerOn.size());
            EXPECT_EQ(Requests(sent.begin(), sent.begin() + 3), powerOn);
            // The refresh after it only sends those bytes again.
            for (auto it = sent.begin() + 3; it != sent.end(); ++it)
                EXPECT_NE(std::find(powerOn.begin(), powerOn.end(), *it), powerOn.end()) << *it;
            EXPECT_EQ(board.codec(0x49), 0xFF);
            EXPECT_EQ(board.codec(0x4A), 0x01);
            EXPECT_EQ(board.codec(0x52), 0x3F);
            board.clearLog();
        },
        [&](TForm1& f) {
            retype(*f.RDA_reg, QStringLiteral("0x40"));
            retype(*f.RDA_data, QStringLiteral("0xFF"));
            EXPECT_EQ(f.RDA_reg->text(), QStringLiteral("0x40"));
            EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0xFF"));
            EXPECT_TRUE(board.requests().empty()) << "typing alone sends nothing";
            // Return in the data edit sends the write. 0xFF reaches the board first, and the
            // refresh's writes then leave 0x7F.
            userKey(*f.RDA_data, Qt::Key_Return);
            // The refresh moves the gain to its top and ticks the mute box,
            // each writing the byte without bit 7.
            EXPECT_EQ(wire(board), (Requests{codecWrite(0x40, 0xFF), codecWrite(0x40, 0x7F), codecWrite(0x40, 0x7F)}));
            EXPECT_EQ(board.codec(0x40), 0x7F);
            board.clearLog();
        },
        [&](TForm1& f) {
            // The expected snapshot covers 0x40 to 0x7C, 61 registers, as upper-case hex pairs
            // ending in CRLF. It is built from the board's values before the save reads them.
            for (int reg = 0x40; reg <= 0x7C; ++reg) {
                const int value = board.codec(reg);
                snapshotReads.push_back(codecRead(reg));
                snapshotWrites.push_back(codecWrite(reg, value));
                char line[16];
                std::snprintf(line, sizeof line, "0x%02X, 0x%02X\r\n", reg, value);
                snapshotText += line;
            }
            dialogs.fileNames = {QString::fromStdString(snapshot)};
            userTrigger(*f.SaveRegisterDump);
            // Saving reads each listed register once, in order, and writes nothing.
            EXPECT_EQ(wire(board), snapshotReads);
            std::ifstream saved(snapshot, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), snapshotText);
            board.clearLog();
        },
        [&](TForm1& f) {
            dialogs.fileNames = {QString::fromStdString(snapshot)};
            userTrigger(*f.Open1);
            const Requests sent = wire(board);
            ASSERT_GE(sent.size(), snapshotWrites.size());
            // The first 61 requests are the snapshot's lines in file order, each writing back the
            // value the save read.
            EXPECT_EQ(Requests(sent.begin(), sent.begin() + 61), snapshotWrites);
            // The refresh after it may read the status again but writes nothing.
            for (auto it = sent.begin() + 61; it != sent.end(); ++it)
                EXPECT_EQ(*it, codecRead(0x4D));
            board.clearLog();
        },
        [&](TForm1& f) { userClick(*f.imgExit); },
    });

    EXPECT_EQ(result, 0);
    // Exit sends no request, so the log cleared after the last step stays empty.
    EXPECT_TRUE(wire(board).empty()) << "closing sends nothing";
    // Only the two file dialogs were shown, save then open; any message box would also appear in
    // this list.
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{saveDialog, openDialog})) << "no box in the whole session";
    EXPECT_TRUE(portFree(board.devicePath()));
    // Every descriptor the program opened on the device has been closed.
    EXPECT_EQ(openOn(board.devicePath()), openBefore);
    // The link library next to this executable is no longer loaded once the program has ended.
    EXPECT_FALSE(libraryLoaded());
}

// With no board in the port folder, start-up shows its error boxes and sets the status bar, and a
// later script still updates the controls.
TEST_F(WholeProgram, WithoutABoardItSaysSoAndStillWorks)
{
    const std::string script = file("offline.csv", "0x49, 0x81\r\n");
    const int result = runProgram({
        [&](TForm1& f) {
            const Shown interfaceError{Kind::Message, QStringLiteral("Error at int. reg. setting."), title};
            // The boxes are compared in order, each with its exact text and title.
            EXPECT_EQ(dialogs.shown, (std::vector<Shown>{interfaceError, interfaceError,
                                                         {Kind::Error, QStringLiteral("No Vexo was foud"),
                                                          QStringLiteral("Error")}}));
            EXPECT_EQ(f.StatusBar1->simpleText(), QStringLiteral("No Vexo was found"));
            EXPECT_FALSE(f.cPBIS->isChecked());
            dialogs.shown.clear();
        },
        [&](TForm1& f) {
            dialogs.fileNames = {QString::fromStdString(script)};
            // The script runs offline with no error box, and its value 0x81 still reaches the
            // check boxes: cPBIS and cPSPL become ticked, cPSPR does not.
            userTrigger(*f.Open1);
            EXPECT_EQ(dialogs.shown, std::vector<Shown>{openDialog});
            EXPECT_TRUE(f.cPBIS->isChecked());
            EXPECT_TRUE(f.cPSPL->isChecked());
            EXPECT_FALSE(f.cPSPR->isChecked());
            dialogs.shown.clear();
        },
        [&](TForm1& f) { userClick(*f.imgExit); },
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(libraryLoaded());
}

// A board that falls silent during a script makes each remaining line fail with its own message. A
// direct write works again once the fault is cleared.
TEST_F(WholeProgram, ABoardFallingSilentMidScriptGivesOneMessagePerRemainingLine)
{
    boardsim::Board board;
    board.linkAs(ports.path(), 1);
    const int openBefore = openOn(board.devicePath());
    // Registers no control is bound to, so the refresh adds nothing.
    const std::string script = file("silent.csv", "0x70, 0x01\r\n0x71, 0x02\r\n0x72, 0x03\r\n0x73, 0x04\r\n0x74, 0x05\r\n");
    const Shown writeError{Kind::Message, QStringLiteral("Communication error: WRERR0002"), title};
    std::vector<std::size_t> requestsAtMessage;

    const int result = runProgram({
        [&](TForm1&) {
            EXPECT_TRUE(dialogs.shown.empty());
            board.clearLog();
        },
        [&](TForm1& f) {
            board.injectFault(boardsim::Fault::Silent, -1, 2);
            // onShown records how many requests the board had seen when each message box opened,
            // which ties each message to its line.
            dialogs.onShown = [&](const Shown& s) {
                if (s.kind == Kind::Message)
                    requestsAtMessage.push_back(board.requests().size());
            };
            dialogs.fileNames = {QString::fromStdString(script)};
            userTrigger(*f.Open1);
            dialogs.onShown = nullptr;
            EXPECT_EQ(dialogs.shown, (std::vector<Shown>{openDialog, writeError, writeError, writeError}));
            // The counts 3, 4 and 5 mean that each message follows the failed write it reports,
            // instead of all the messages coming at the end.
            EXPECT_EQ(requestsAtMessage, (std::vector<std::size_t>{3, 4, 5})) << "each after its own line";
            // The board logs all five writes, so the script goes on after a failure; only the
            // first two values take effect.
            EXPECT_EQ(wire(board), (Requests{codecWrite(0x70, 0x01), codecWrite(0x71, 0x02), codecWrite(0x72, 0x03),
                                             codecWrite(0x73, 0x04), codecWrite(0x74, 0x05)}));
            EXPECT_EQ(board.codec(0x70), 0x01);
            EXPECT_EQ(board.codec(0x71), 0x02);
            board.clearFaults();
            board.clearLog();
            dialogs.shown.clear();
        },
        [&](TForm1& f) {
            // After clearFaults a direct write succeeds with no box, so the earlier failures left
            // the connection usable.
            retype(*f.RDA_reg, QStringLiteral("0x75"));
            retype(*f.RDA_data, QStringLiteral("0x06"));
            userKey(*f.RDA_data, Qt::Key_Return);
            EXPECT_EQ(wire(board), Requests{codecWrite(0x75, 0x06)});
            EXPECT_EQ(board.codec(0x75), 0x06);
            EXPECT_TRUE(dialogs.shown.empty());
        },
        [&](TForm1& f) { userClick(*f.imgExit); },
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(portFree(board.devicePath()));
    EXPECT_EQ(openOn(board.devicePath()), openBefore);
    EXPECT_FALSE(libraryLoaded());
}

// Qt's real file dialogs, run with HOME and XDG_CONFIG_HOME pointing at fresh folders, must write
// no settings while the user opens and saves.
TEST_F(WholeProgram, ItsFileDialogsLeaveNoSettingsBehind)
{
    // The places where Qt keeps a user's settings, fresh for this run.
    testsupport::TempFolder home, config;
    const ScopedVariable homeVariable("HOME", home.path().string());
    const ScopedVariable configVariable("XDG_CONFIG_HOME", config.path().string());
    boardsim::Board board;
    board.linkAs(ports.path(), 1);
    file("script.csv", "0x70, 0x01\r\n");
    // The command's dialog comes up once and is answered; no box follows.
    const auto answered = [](MenuItem* TForm1::*command, std::function<void(QFileDialog&)> answer) {
        return [command, answer](TForm1& f) {
            const QtShowing seen = withQtDialogs([&] { userTrigger(*(f.*command)); }, answer);
            EXPECT_EQ(seen.fileDialogs, 1);
            EXPECT_EQ(seen.boxes, QStringList());
        };
    };

    const int result = runProgram({
        answered(&TForm1::Open1, cancel),
        answered(&TForm1::Open1, typeAndAccept(QStringLiteral("script.csv"))),
        answered(&TForm1::SaveRegisterDump, cancel),
        answered(&TForm1::SaveRegisterDump, typeAndAccept(QStringLiteral("snapshot"))),
        [&](TForm1& f) { userClick(*f.imgExit); },
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(board.codec(0x70), 0x01) << "the script ran";
    // Both settings folders stay empty after four dialogs.
    EXPECT_EQ(contents(home.path()), std::vector<std::string>());
    EXPECT_EQ(contents(config.path()), std::vector<std::string>());
    // Nor anything in their stead beside the user's files.
    EXPECT_EQ(contents(dir), (std::vector<std::string>{"script.csv", "snapshot.csv"}));
}

// Settings naming a remembered folder are put where the dialog could read them. The dialog must
// use none of them, and the file must stay unchanged.
TEST_F(WholeProgram, ItsFileDialogsTakeNothingFromQtSettingsOfEarlierRuns)
{
    testsupport::TempFolder home, config, remembered;
    const ScopedVariable homeVariable("HOME", home.path().string());
    const ScopedVariable configVariable("XDG_CONFIG_HOME", config.path().string());
    // What Qt would have written in an earlier run that showed a dialog.
    const QString path = QString::fromStdString(remembered.path().string());
    // The folder is written as a file URL, the form that sidebarUrls is compared against below.
    const QString folder = QUrl::fromLocalFile(path).toString();
    const std::string settings = "[FileDialog]\nhistory=" + folder.toStdString() +
                                 "\nlastVisited=" + folder.toStdString() + "\nshortcuts=" + folder.toStdString() +
                                 "\nsidebarWidth=120\n";
    std::ofstream(config.path() / "QtProject.conf", std::ios::binary) << settings;
    boardsim::Board board;
    board.linkAs(ports.path(), 1);

    const auto look = [&](QFileDialog& dialog) {
        EXPECT_FALSE(dialog.history().contains(path)) << dialog.history().join(' ').toStdString();
        EXPECT_FALSE(dialog.sidebarUrls().contains(QUrl(folder)));
        // The dialog does not open in the remembered folder either.
        EXPECT_NE(dialog.directory().absolutePath(), path);
        dialog.reject();
    };

    const int result = runProgram({
        [&](TForm1& f) { EXPECT_EQ(withQtDialogs([&] { userTrigger(*f.Open1); }, look).fileDialogs, 1); },
        [&](TForm1& f) { userClick(*f.imgExit); },
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(contents(config.path()), std::vector<std::string>{"QtProject.conf"});
    EXPECT_EQ(testsupport::readFile(config.path() / "QtProject.conf"), settings) << "left as it was";
    EXPECT_EQ(contents(home.path()), std::vector<std::string>());
}

TEST_F(WholeProgram, TakesNoArgumentsNotEvenQtsOwn)
{
    // This style sheet visibly changes every widget, so the check that -stylesheet is ignored
    // means something.
    const std::string sheet = file("red.qss", "QWidget { background: red; font: bold 30px; }");
    // The look of a run without arguments, for comparing.
    QString plainStyle;
    EXPECT_EQ(runProgram({
                  [&](TForm1&) { plainStyle = QApplication::style()->name(); },
                  [&](TForm1& f) { userClick(*f.imgExit); },
              }),
              0);
    ASSERT_FALSE(plainStyle.isEmpty());
    // The style asked for must differ from the default, or a run that obeyed the request would
    // pass anyway.
    ASSERT_NE(plainStyle.toLower(), QStringLiteral("windows")) << "pick another style to ask for";

    // Qt's own options and a -- separator are all ignored: layout stays left to right, the style
    // stays the default with no style sheet, and the only argument is the program's name.
    const std::vector<std::vector<std::string>> commandLines = {
        {"-reverse"},
        {"-style", "windows"},
        {"-stylesheet", sheet},
        {"--", "anything"},
    };
    for (const auto& commandLine : commandLines) {
        SCOPED_TRACE(commandLine.front());
        // Each command line is a fresh run in this same process, and runProgram builds a new
        // QApplication for each.
        const int result = runProgram(
            {
                [&](TForm1& f) {
                    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
                    EXPECT_EQ(f.layoutDirection(), Qt::LeftToRight);
                    EXPECT_EQ(QApplication::style()->name(), plainStyle);
                    EXPECT_TRUE(qApp->styleSheet().isEmpty());
                    EXPECT_EQ(QCoreApplication::arguments(), QStringList{QStringLiteral("Vexo5120A")});
                },
                [&](TForm1& f) { userClick(*f.imgExit); },
            },
            commandLine);
        EXPECT_EQ(result, 0);
    }
}

} // namespace
