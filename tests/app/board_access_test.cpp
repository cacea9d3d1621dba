// The main window's way to the board, end to end through the link library:
// the start-up, register access, the interface menu, the About box and
// closing; and the start-ups that end early.

#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <sstream>

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;

// RTLD_NOLOAD only finds a library the process already has, so a non-null handle means the library
// is loaded. The extra reference is dropped at once so the check itself keeps nothing loaded.
bool loaded(const char* file)
{
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The controls' values, to show that something left them alone.
QStringList controlValues(const TForm1& form)
{
    // Values are collected in a fixed binding order, so two snapshots are equal only when no
    // control moved.
    QStringList values;
    for (const auto& r : form.trackBindings)
        values << QString::number(r.trackBar->position()) << r.edit->text();
    for (const auto& r : form.checkBindings)
        values << QString::number(r.checkBox->isChecked());
    for (const auto& r : form.comboBindings)
        values << QString::number(r.comboBox->itemIndex());
    for (const auto& r : form.radioBindings)
        values << QString::number(r.radioGroup->itemIndex());
    return values;
}

std::vector<uint8_t> imageBytes(const TForm1& form)
{
    std::vector<uint8_t> bytes;
    // Holds one byte per image register. The tests below expect 63 bytes, indexed as reg - 0x40.
    for (int32_t reg = vexo::RegisterImage::first; reg <= vexo::RegisterImage::last; ++reg)
        bytes.push_back(form.registerImage.value(reg));
    return bytes;
}

using StartUp = BoardWindow;
using Online = BoardWindow;

} // namespace

TEST_F(StartUp, ReadsTheCodecIntoTheImageUnderTheMasks)
{
    // reg ^ 0xA5 gives each codec register its own value, so a read landing on the wrong register
    // shows up. The three 0xFF values then make the masks visible.
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        board.setCodec(reg, static_cast<uint8_t>(reg ^ 0xA5));
    board.setCodec(0x4D, 0xFF);
    board.setCodec(0x55, 0xFF);
    board.setCodec(0x60, 0xFF);
    board.linkAs(ports.path(), 1);
    TForm1& f = create(TOLLAN_LIBRARY_PATH);
    f.Memo1->setPlainText(QStringLiteral("left from before"));
    f.show();

    // The probe body matches buildProbe: cmdProbe, 0x00, 0xFF.
    std::vector<std::string> expected{packet({0x8F, 0x00, 0xFF})};
    for (const auto& p : setupPackets(kindIic))
        expected.push_back(p);
    expected.push_back(interfaceWrite(0x1E, 1));
    expected.push_back(interfaceWrite(0x1D, 1));
    // 0x40 to 0x68 is 41 reads, the splash bar's maximum below.
    for (int reg = 0x40; reg <= 0x68; ++reg)
        expected.push_back(codecRead(reg));
    // The refresh checks the six status boxes, and each reads its bit again.
    for (int box = 0; box < 6; ++box)
        expected.push_back(codecRead(0x4D));
    EXPECT_EQ(wire(), expected);
    EXPECT_EQ(board.interfaceReg(0x1E), 1);
    EXPECT_EQ(board.interfaceReg(0x1D), 1);

    for (int reg = 0x40; reg <= 0x7E; ++reg) {
        // Registers above 0x68 are never read at start-up, so they stay 0.
        uint8_t image = reg <= 0x68 ? static_cast<uint8_t>(reg ^ 0xA5) : 0;
        if (reg == 0x4D)
            image = 0xFF; // read before its mask narrows
        if (reg == 0x55)
            image = 0x7F;
        if (reg == 0x60)
            image = 0xCF;
        // The refresh's gain-track writes drop bit 7; 0x50's field of 53 stops at 42.
        if ((reg >= 0x40 && reg <= 0x45) || reg == 0x4F)
            image &= 0x7F;
        if (reg == 0x50)
            image = 0x6A;
        EXPECT_EQ(f.registerImage.value(reg), image) << std::hex << reg;
    }
    EXPECT_EQ(f.registerImage.mask(0x4D), 0x60);

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(f.portNumber, 1);
    EXPECT_EQ(f.StatusBar1->simpleText(), QStringLiteral("Ready"));
    EXPECT_FALSE(f.suppressDeviceWrite);
    EXPECT_TRUE(f.historyEnabled);
    EXPECT_EQ(f.Memo1->toPlainText(), QString()) << "cleared, and the start-up logs nothing";
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.Label1->caption(), QStringLiteral("Initializing..."));
    EXPECT_EQ(splash.ProgressBar1->min(), 0);
    EXPECT_EQ(splash.ProgressBar1->max(), 41);
    EXPECT_EQ(splash.ProgressBar1->position(), 40) << "stepped before each read";
    EXPECT_FALSE(splash.ProgressBar1->isHidden());
}

TEST_F(StartUp, AFailedReadIsReportedAndTheReadBackGoesOn)
{
    for (int reg = 0x40; reg <= 0x68; ++reg)
        board.setCodec(reg, 0x11);
    // Probe, 8 set-up packets, 2 interface writes, then the reads: the
    // seventh read, of register 0x46, gets a bad acknowledgement.
    board.injectFault(boardsim::Fault::BadAck, 1, 1 + 8 + 2 + 6);
    board.linkAs(ports.path(), 1);
    int barAtMessage = -1;
    dialogs.onShown = [&](const Shown&) { barAtMessage = splash.ProgressBar1->position(); };
    TForm1& f = start(TOLLAN_LIBRARY_PATH);

    // The code in the message, 3, matches readBadAck in the library's read results.
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Message, QStringLiteral("Communication error: RDERR0003"),
                                                  QStringLiteral("Vexo control application")}}));
    // During each read the bar stands at reg - 0x40: 6 for 0x46 here, and 40 for the last read,
    // 0x68, in the test above.
    EXPECT_EQ(barAtMessage, 6);
    EXPECT_EQ(f.registerImage.value(0x45), 0x11);
    // The failed register keeps 0 while 0x47 to 0x68 still hold the board's 0x11, so the read-back
    // went on past the failure.
    EXPECT_EQ(f.registerImage.value(0x46), 0x00);
    EXPECT_EQ(f.registerImage.value(0x47), 0x11);
    EXPECT_EQ(f.registerImage.value(0x68), 0x11);
    EXPECT_TRUE(f.historyEnabled);
}

namespace {

// One row per way the start-up can end early, with everything the window is expected to show
// afterwards.
struct FailedStartUp {
    const char* name;
    const char* library;
    std::vector<Shown> boxes;
    QString statusText;
    bool bound;           // the library stays loaded and bound
    QString aboutVersion;
    QString receiverBox;  // what a receiver word shows afterwards
    std::string errorLines; // the program's and the library's lines on standard error
};

// The lines on standard error that come from the program or the library,
// not from Qt.
std::string ownLines(const std::string& written)
{
    // Keeps only lines that begin with either prefix, so output from Qt does not change the
    // comparison.
    std::istringstream in(written);
    std::string own;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Cannot load DLL", 0) == 0 || line.rfind("Tollan:", 0) == 0)
            own += line + '\n';
    }
    return own;
}

// Lets the test framework print a row by its name instead of dumping its bytes.
void PrintTo(const FailedStartUp& c, std::ostream* out)
{
    *out << c.name;
}

const QString dllError = QStringLiteral("DLL error");
const QString title = QStringLiteral("Vexo control application");

class StartUpEndsEarly : public BoardWindow, public ::testing::WithParamInterface<FailedStartUp> {};

} // namespace

TEST_P(StartUpEndsEarly, ShowsItsBoxesAndLeavesTheWindowOffline)
{
    const FailedStartUp& c = GetParam();
    std::vector<bool> splashShownAtBox;
    std::vector<bool> loadedAtBox;
    // The callback records the splash's visibility and the library's load state at every box, so
    // the last entries describe the box that ended the start-up.
    dialogs.onShown = [&](const Shown&) {
        splashShownAtBox.push_back(splash.isVisible());
        loadedAtBox.push_back(loaded(c.library));
    };
    ::testing::internal::CaptureStderr();
    // start runs between CaptureStderr and GetCapturedStderr, so only its own output is compared.
    TForm1& f = start(c.library);
    EXPECT_EQ(ownLines(::testing::internal::GetCapturedStderr()), c.errorLines);

    EXPECT_EQ(dialogs.shown, c.boxes);
    EXPECT_FALSE(splashShownAtBox.back()) << "hidden before the box that ends the start-up";
    EXPECT_EQ(loadedAtBox.back(), c.bound);
    EXPECT_EQ(splash.Label1->caption(), QStringLiteral("Loading..."));
    EXPECT_TRUE(splash.ProgressBar1->isHidden());
    EXPECT_EQ(f.StatusBar1->simpleText(), c.statusText);
    EXPECT_EQ(f.libraryHandle != nullptr, c.bound);
    // 0 is portNone: no port is held.
    EXPECT_EQ(f.portNumber, 0);
    EXPECT_TRUE(f.suppressDeviceWrite);
    EXPECT_FALSE(f.historyEnabled);

    // Offline: a control changes neither the image nor the history.
    dialogs.shown.clear();
    // With the window offline, these controls must leave the image at 63 zeros and the history
    // empty, and ReadRegister gives 0.
    userClick(*f.cPBIS);
    userPick(*f.cbDEM, 3);
    EXPECT_EQ(imageBytes(f), std::vector<uint8_t>(63, 0));
    EXPECT_EQ(f.Memo1->toPlainText(), QString());
    EXPECT_EQ(f.ReadRegister(0x40), 0);

    // The interface menu works in every state and changes none.
    userTrigger(*f.SPI1);
    EXPECT_TRUE(f.SPI1->isChecked());
    EXPECT_FALSE(f.IIC1->isChecked());
    EXPECT_FALSE(f.imgRead->isEnabled());
    EXPECT_FALSE(f.rdSTSR->isEnabled());
    EXPECT_EQ(f.deviceTable[0].kind, kindSpi);
    EXPECT_EQ(f.deviceTable[0].address, 0);
    userTrigger(*f.IIC1);
    EXPECT_TRUE(f.IIC1->isChecked());
    EXPECT_TRUE(f.imgRead->isEnabled());
    EXPECT_TRUE(f.rbHPDP->isEnabled());
    EXPECT_EQ(f.deviceTable[0].kind, kindIic);
    EXPECT_EQ(f.deviceTable[0].address, 0x46);
    EXPECT_EQ(f.portNumber, 0);
    EXPECT_EQ(f.libraryHandle != nullptr, c.bound);

    // Only rows whose library stays bound expect a message from this write. About always follows
    // as a modal box.
    f.WriteReceiverWord(0xE8, 0x1000);
    userTrigger(*f.About2);
    std::vector<Shown> after;
    if (!c.receiverBox.isEmpty())
        after.push_back({Kind::Message, c.receiverBox, title});
    after.push_back({Kind::Modal, QStringLiteral("AboutDialog"), QString()});
    EXPECT_EQ(dialogs.shown, after);
    EXPECT_EQ(about.lDLLver->caption(), c.aboutVersion);
    EXPECT_EQ(about.lPort->caption(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    EachState, StartUpEndsEarly,
    ::testing::Values(
        FailedStartUp{"LibraryMissing", "/nonexistent/libTollan.so",
                      {{Kind::Error, QStringLiteral("Cannot load DLL"), dllError}},
                      QString(), false, QStringLiteral("0.0.0.0"), QString(),
                      "Cannot load DLL: /nonexistent/libTollan.so: cannot open shared object file: "
                      "No such file or directory\n"},
        FailedStartUp{"ExportMissing", NO_READ_LIBRARY_PATH,
                      {{Kind::Error, QStringLiteral("Invalid DLL"), dllError}},
                      QString(), false, QStringLiteral("0.0.0.0"), QString(), ""},
        FailedStartUp{"LibraryTooOld", TOO_OLD_LIBRARY_PATH,
                      {{Kind::Error, QStringLiteral("Invalid DLL.\nPlease update DLL module."), dllError}},
                      QString(), true, QStringLiteral("1.5.15.15"),
                      QStringLiteral("Communication error: WRERR0001C"), ""},
        FailedStartUp{"NoBoard", TOLLAN_LIBRARY_PATH,
                      {{Kind::Message, QStringLiteral("Error at int. reg. setting."), title},
                       {Kind::Message, QStringLiteral("Error at int. reg. setting."), title},
                       {Kind::Error, QStringLiteral("No Vexo was foud"), QStringLiteral("Error")}},
                      QStringLiteral("No Vexo was found"), true, QStringLiteral("1.6.0.0"),
                      QStringLiteral("Communication error: WRERR0001C"), ""}),
    [](const ::testing::TestParamInfo<FailedStartUp>& info) { return std::string(info.param.name); });

// What the program calls in a library that it refused as too old, counted
// by the library itself.
TEST_F(StartUp, ATooOldLibraryIsNeverInitialisedButStillServesTheMenuAndIsClosed)
{
    // A handle of the test's own keeps the counts across the window's unloading.
    void* own = ::dlopen(TOO_OLD_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(own, nullptr) << ::dlerror();
    // These references point into the library's own data, so each read sees the current count.
    const int& inits = *static_cast<int*>(::dlsym(own, "fakeInitCalls"));
    const int32_t& lastPort = *static_cast<int32_t*>(::dlsym(own, "fakeLastInitPort"));
    const int& writes = *static_cast<int*>(::dlsym(own, "fakeWriteCalls"));
    const int& closes = *static_cast<int*>(::dlsym(own, "fakeCloseCalls"));
    const int initsBefore = inits;
    const int writesBefore = writes;
    const int closesBefore = closes;

    TForm1& f = start(TOO_OLD_LIBRARY_PATH);
    // The refused library is neither initialised nor written to at start-up.
    EXPECT_EQ(inits, initsBefore);
    EXPECT_EQ(writes, writesBefore) << "no interface writes either";

    userTrigger(*f.SPI1);
    // The menu reinitialises with portKeep and sends the two interface writes.
    EXPECT_EQ(inits, initsBefore + 1);
    EXPECT_EQ(lastPort, portKeep);
    EXPECT_EQ(writes, writesBefore + 2);
    // The one box is the start-up's refusal; the menu adds none.
    EXPECT_EQ(dialogs.shown.size(), 1u) << "the menu reports no failure";

    f.close();
    EXPECT_EQ(closes, closesBefore + 1);
    EXPECT_EQ(f.libraryHandle, nullptr);
    ::dlclose(own);
}

TEST_F(Online, WriteRegisterSendsOneByteKeepsItUnderTheMaskAndLogsTheValueWhole)
{
    for (int reg = 0x40; reg <= 0x7E; ++reg)
        board.setCodec(reg, 0xFF);
    TForm1& f = startOnline();
    ASSERT_EQ(f.registerImage.value(0x4D), 0xFF);

    const struct {
        int32_t reg;
        uint32_t value;
        uint8_t image; // of reg, when inside the image
        const char* line;
    } cases[] = {
        {0x49, 0xFF, 0xFF, "0x49, 0xFF"},
        {0x40, 0x05, 0x05, "0x40, 0x05"},
        {0x49, 0x1FF, 0xFF, "0x49, 0x1FF"},
        {0x55, 0xFF, 0x7F, "0x55, 0xFF"},
        {0x60, 0xFF, 0xCF, "0x60, 0xFF"},
        {0x4D, 0xFF, 0x60, "0x4D, 0xFF"},
        {0x49, 0xFFFFFF12u, 0x12, "0x49, 0xFFFFFF12"},
        // Outside the image: sent and logged, nothing stored.
        {0x7F, 0x56, 0, "0x7F, 0x56"},
        {0x3F, 0x57, 0, "0x3F, 0x57"},
        {0x1FF, 0x12, 0, "0x1FF, 0x12"},
        {-1, 0x34, 0, "0xFFFFFFFF, 0x34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        board.clearLog();
        const auto before = imageBytes(f);
        f.WriteRegister(c.reg, c.value);
        EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(c.reg, static_cast<int>(c.value))});
        // The board register is reg & 0xFF, so 0x1FF and -1 both land on 0xFF.
        EXPECT_EQ(board.codec(c.reg & 0xFF), c.value & 0xFF);
        auto after = before;
        // 0x3F and 0x7F sit just outside the image, so for them nothing is stored.
        if (vexo::RegisterImage::contains(c.reg))
            after[static_cast<std::size_t>(c.reg - 0x40)] = c.image;
        EXPECT_EQ(imageBytes(f), after);
        EXPECT_EQ(history().last(), QString::fromLatin1(c.line));
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Online, FlagsGateTheDeviceWriteAndTheHistory)
{
    TForm1& f = startOnline();
    // suppressDeviceWrite holds back only the packet: the image and the history still change.
    // historyEnabled holds back only the log line.
    f.suppressDeviceWrite = true;
    f.WriteRegister(0x49, 0x0F);
    EXPECT_TRUE(wire().empty());
    EXPECT_EQ(f.registerImage.value(0x49), 0x0F);
    EXPECT_EQ(history(), QStringList{QStringLiteral("0x49, 0x0F")});

    f.suppressDeviceWrite = false;
    f.historyEnabled = false;
    f.WriteRegister(0x49, 0xF0);
    EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(0x49, 0xF0)});
    EXPECT_EQ(f.registerImage.value(0x49), 0xF0);
    EXPECT_EQ(history(), QStringList{QStringLiteral("0x49, 0x0F")});
}

TEST_F(Online, AFailedWriteIsReportedAndStillKeptAndLogged)
{
    TForm1& f = startOnline();
    // With the board silent the write fails, and the message's code 2 matches writeNoAck. The
    // value is still stored and logged.
    board.injectFault(boardsim::Fault::Silent); // costs the library's time-outs
    f.WriteRegister(0x49, 0x81);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Message, QStringLiteral("Communication error: WRERR0002"), title}}));
    EXPECT_EQ(f.registerImage.value(0x49), 0x81);
    EXPECT_EQ(history(), QStringList{QStringLiteral("0x49, 0x81")});
}

TEST_F(Online, ReadRegisterGivesTheBoardsByteAndLeavesTheImage)
{
    TForm1& f = startOnline();
    board.setCodec(0x50, 0x3C);
    EXPECT_EQ(f.ReadRegister(0x50), 0x3C);
    EXPECT_EQ(wire(), std::vector<std::string>{codecRead(0x50)});
    // The board holds 0x3C, but the image's 0x50 stays 0, so a read does not update the image.
    EXPECT_EQ(f.registerImage.value(0x50), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Online, ReceiverWordGoesToEntrySixHighByteFirst)
{
    TForm1& f = startOnline();
    const auto image = imageBytes(f);
    f.WriteReceiverWord(0xE8, 0x1000);
    // The body follows buildWrite's register-only layout: index, kind, register twice, then the
    // word's high byte 0x10 before the low byte 0x00.
    EXPECT_EQ(wire(), std::vector<std::string>{packet({deviceReceiver, kindRegisterOnly, 0xE8, 0xE8, 0x10, 0x00})});
    EXPECT_EQ(board.receiverWord(0xE8), 0x1000);
    EXPECT_EQ(imageBytes(f), image);
    EXPECT_EQ(history(), QStringList());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Online, InterfaceMenuMovesTheCodecBetweenI2cAndSpi)
{
    for (int reg = 0x40; reg <= 0x68; ++reg)
        board.setCodec(reg, 0x5A);
    TForm1& f = startOnline();
    const auto image = imageBytes(f);
    const auto values = controlValues(f);
    // Each switch sends the set-up packets for the new kind, then writes 1 to interface register
    // 0x1E and the bus to 0x1D: 0 for SPI, 1 for I2C.
    auto switchedTo = [](int kind, int bus) {
        auto expected = setupPackets(kind);
        expected.push_back(interfaceWrite(0x1E, 1));
        expected.push_back(interfaceWrite(0x1D, bus));
        return expected;
    };

    userTrigger(*f.SPI1);
    // The port opened at start-up stays open, so no probe comes before the set-up packets.
    EXPECT_EQ(wire(), switchedTo(kindSpi, 0)) << "no probe: the open port stays";
    EXPECT_EQ(f.deviceTable[0].kind, kindSpi);
    EXPECT_EQ(f.deviceTable[0].address, 0);
    EXPECT_EQ(board.deviceKind(0), kindSpi);
    EXPECT_EQ(board.interfaceReg(0x1D), 0);
    EXPECT_TRUE(f.SPI1->isChecked());
    EXPECT_FALSE(f.IIC1->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{f.imgRead, f.rbHPDP, f.rdSTHC, f.rdSTHL, f.rdSTHR, f.rdSTSL,
                                                      f.rdSTSR})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // A write now goes over SPI.
    board.clearLog();
    f.WriteRegister(0x49, 0x22);
    // This is buildWrite's SPI layout with len 1: the end register equals 0x49, then the entry's
    // address 0, then the data.
    EXPECT_EQ(wire(), std::vector<std::string>{packet({deviceCodec, kindSpi, 0x49, 0x49, 0x00, 0x22})});
    // Puts back the start-up value so the comparison with the saved image holds.
    f.registerImage.store(0x49, 0x5A);

    for (int round = 0; round < 2; ++round) { // picking the checked item repeats it all
        board.clearLog();
        userTrigger(*f.IIC1);
        EXPECT_EQ(wire(), switchedTo(kindIic, 1));
    }
    EXPECT_EQ(f.deviceTable[0].kind, kindIic);
    EXPECT_EQ(f.deviceTable[0].address, 0x46);
    EXPECT_TRUE(f.IIC1->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{f.imgRead, f.rbHPDP, f.rdSTHC, f.rdSTHL, f.rdSTHR, f.rdSTSL,
                                                      f.rdSTSR})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f.portNumber, 1);
    EXPECT_EQ(imageBytes(f), image);
    EXPECT_EQ(controlValues(f), values);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Online, AboutShowsTheLibraryVersionAndThePort)
{
    // The window comes up on port 3, and About must show that number.
    TForm1& f = startOnline(3);
    userTrigger(*f.About2);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Modal, QStringLiteral("AboutDialog"), QString()}}));
    // The library's version, 0x1600, is shown one nibble per field.
    EXPECT_EQ(about.lDLLver->caption(), QStringLiteral("1.6.0.0"));
    EXPECT_EQ(about.lPort->caption(), QStringLiteral("3"));
}

TEST_F(Online, ClosingUnloadsTheLibraryAndLeavesNothingToCall)
{
    TForm1& f = startOnline();
    ASSERT_TRUE(loaded(TOLLAN_LIBRARY_PATH));
    // Closing must drop the window's last reference, so loaded() turns false.
    f.close();
    EXPECT_FALSE(loaded(TOLLAN_LIBRARY_PATH));
    EXPECT_EQ(f.libraryHandle, nullptr);
    // A second close and later access find nothing to call.
    f.FormClose();
    f.WriteRegister(0x49, 1);
    f.WriteReceiverWord(0xE8, 1);
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(BoardLibraryFiles, TheOneNextToTheProgramComesFirst)
{
    BoardLibrary::useDefaultFiles();
    void* handle = BoardLibrary::load();
    // The file list is reset before any assertion, so an early return from a failed ASSERT cannot
    // leave the default list set for later tests.
    BoardLibrary::setFiles({});
    ASSERT_NE(handle, nullptr);
    const TollanEntryPoints entries = BoardLibrary::lookUp(handle);
    ASSERT_TRUE(BoardLibrary::complete(entries));
    Dl_info info{};
    // dladdr gives the file the entry point came from. canonical resolves links on both sides
    // before they are compared.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(entries.getVerProc), &info), 0);
    EXPECT_EQ(std::filesystem::canonical(info.dli_fname),
              std::filesystem::canonical((QCoreApplication::applicationDirPath() + "/libTollan.so").toStdString()));
    BoardLibrary::unload(handle);
}
