// The way to the board: binding the link library, the start-up, register
// access, the interface menu, the About box and closing.

#include "main.h"

#include "Prop.h"
#include "about.h"
#include "core/library_version.h"
#include "forms.h"
#include "splash.h"
#include "stop_signals.h"

#include <QPlainTextEdit>

namespace {

// The library's texts come as std::string; this turns them into QString for the boxes and the
// history.
QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

void TForm1::bindAccessEvents()
{
    IIC1->onClick = [this](MenuItem& sender) { IIC1Click(&sender); };
    SPI1->onClick = [this](MenuItem& sender) { SPI1Click(&sender); };
    About2->onClick = [this](MenuItem& sender) { About2Click(&sender); };
}

// Every entry first gets a command kind at address 0; only the three devices below differ from
// that.
void TForm1::setDefaultDeviceTable()
{
    for (DeviceEntry& entry : deviceTable)
        entry = {kindCommand, 0};
    deviceTable[deviceCodec] = {kindIic, 0x46};
    deviceTable[deviceInterface] = {kindCommand, 0xAF};
    deviceTable[deviceReceiver] = {kindRegisterOnly, 0};
}

// Masks are set before any read, the library is bound before findBoard calls into it, and controls
// are refreshed only once the image holds the board's values. An early return leaves the splash
// hidden, writes suppressed and history off.
void TForm1::FormShow()
{
    Memo1->clear();
    showLoadingSplash();
    registerImage.setStartupMasks();
    if (!bindLibrary() || !findBoard())
        return;
    readRegisterImage();
    RefreshControls();
    finishStartUp();
}

// SplashForm may free itself, so every use of it checks for null first.
void TForm1::showLoadingSplash()
{
    if (!SplashForm)
        return;
    SplashForm->show();
    SplashForm->Label1->setCaption(QStringLiteral("Loading..."));
    paintNow(*SplashForm);
}

void TForm1::hideSplash()
{
    if (SplashForm)
        SplashForm->hide();
}

// Three checks in turn, each ending with its own error box: the library loads, all five entry
// points are found (otherwise it is unloaded again), and its reported version is accepted.
// closeProc goes to releaseOnStopSignal as soon as the entry points are kept.
bool TForm1::bindLibrary()
{
    libraryHandle = BoardLibrary::load();
    if (!libraryHandle) {
        hideSplash();
        dialogs().error(QStringLiteral("Cannot load DLL"), QStringLiteral("DLL error"));
        return false;
    }
    const TollanEntryPoints entries = BoardLibrary::lookUp(libraryHandle);
    if (!BoardLibrary::complete(entries)) {
        BoardLibrary::unload(libraryHandle);
        libraryHandle = nullptr;
        hideSplash();
        dialogs().error(QStringLiteral("Invalid DLL"), QStringLiteral("DLL error"));
        return false;
    }
    entryPoints = entries;
    releaseOnStopSignal(entryPoints.closeProc);
    if (!vexo::libraryVersionAccepted(entryPoints.getVerProc())) {
        hideSplash();
        dialogs().error(QStringLiteral("Invalid DLL.\nPlease update DLL module."), QStringLiteral("DLL error"));
        return false;
    }
    return true;
}

int32_t TForm1::writeInterfaceRegister(int32_t reg, uint8_t value)
{
    uint8_t buffer[1] = {value};
    return callLibrary(entryPoints.writeDataProc, deviceInterface, reg, buffer, 1);
}

bool TForm1::findBoard()
{
    suppressDeviceWrite = true;
    // With portSearch, initProc looks for a board using the device table and gives portNone when
    // none answers.
    portNumber = callLibrary(entryPoints.initProc, portSearch, deviceTable);
    // Written with or without a board: without one, both failures show.
    auto setUp = [this](int32_t reg, uint8_t value) {
        if (writeInterfaceRegister(reg, value) != writeOk)
            dialogs().message(QStringLiteral("Error at int. reg. setting."));
    };
    setUp(interfaceSetupRegister, 1);
    setUp(busSelectRegister, 1); // I2C
    if (portNumber == portNone) {
        hideSplash();
        StatusBar1->setSimpleText(QStringLiteral("No Vexo was found"));
        dialogs().error(QStringLiteral("No Vexo was foud"), QStringLiteral("Error"));
        return false;
    }
    return true;
}

// Reads 41 registers, from first to first + 40, which is 0x40 to 0x68. The progress bar runs from
// 0 to 40 against a maximum of 41, and it becomes visible only after the splash has been painted
// once.
void TForm1::readRegisterImage()
{
    constexpr int32_t first = vexo::RegisterImage::first;
    constexpr int32_t count = 41; // 0x40-0x68
    StatusBar1->setSimpleText(QStringLiteral("Ready"));
    if (SplashForm) {
        SplashForm->Label1->setCaption(QStringLiteral("Initializing..."));
        SplashForm->ProgressBar1->setMin(0);
        SplashForm->ProgressBar1->setMax(count);
        SplashForm->ProgressBar1->setPosition(0);
        paintNow(*SplashForm);
        SplashForm->ProgressBar1->setVisible(true);
    }
    for (int32_t i = 0; i < count; ++i) {
        // Looked up each time: a failed read's box runs the message loop.
        if (SplashForm)
            SplashForm->ProgressBar1->setPosition(i);
        registerImage.store(first + i, ReadRegister(first + i));
    }
    // Values stored by the loop above are stored under the start-up masks; from here on the
    // read-back masks apply.
    registerImage.setReadBackMasks();
}

void TForm1::finishStartUp()
{
    // From here on WriteRegister sends to the board and logs; every earlier call only stored into
    // the image.
    suppressDeviceWrite = false;
    historyEnabled = true;
    hideSplash();
}

void TForm1::FormClose()
{
    // Without a library handle nothing was bound, so there is nothing to close.
    if (!libraryHandle)
        return;
    // The board is closed through closeProc before the library holding it is unloaded.
    callLibrary(entryPoints.closeProc);
    releaseOnStopSignal(nullptr);
    BoardLibrary::unload(libraryHandle);
    // Nothing may call into the unloaded library afterwards.
    libraryHandle = nullptr;
    entryPoints = {};
    portNumber = portNone;
}

void TForm1::WriteRegister(int32_t reg, uint32_t value)
{
    if (portNumber == portNone)
        return;
    uint8_t buffer[10] = {};
    // Only the low byte reaches the board: a value of 0x1FF is sent as 0xFF.
    buffer[0] = static_cast<uint8_t>(value);
    if (!suppressDeviceWrite) {
        const int32_t status = callLibrary(entryPoints.writeDataProc, deviceCodec, reg, buffer, 1);
        if (status != writeOk)
            dialogs().message(text(vexo::writeErrorText(status)));
    }
    // Registers outside the image are sent and logged but never stored.
    registerImage.store(reg, value);
    if (historyEnabled)
        Memo1->appendPlainText(text(vexo::historyLine(reg, value)));
}

uint8_t TForm1::ReadRegister(int32_t reg)
{
    if (portNumber == portNone)
        return 0;
    // The buffer starts zeroed, so a read that leaves it untouched gives 0.
    uint8_t buffer[10] = {};
    const int32_t status = callLibrary(entryPoints.readDataProc, deviceCodec, reg, buffer, 1);
    if (status != readOk)
        dialogs().message(text(vexo::readErrorText(status)));
    // A failed read leaves the buffer as it was.
    return buffer[0];
}

void TForm1::WriteReceiverWord(int32_t address, uint16_t word)
{
    // This checks the handle, not the port, so after a failed board search it still calls
    // writeDataProc.
    if (!libraryHandle)
        return;
    // High byte first: 0x1234 is sent as 0x12 and then 0x34.
    uint8_t buffer[2] = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
    const int32_t status = callLibrary(entryPoints.writeDataProc, deviceReceiver, address, buffer, 2);
    if (status != writeOk)
        dialogs().message(text(vexo::receiverWriteErrorText(status)));
}

void TForm1::IIC1Click(QObject*)
{
    selectInterface(IIC1, true);
}

void TForm1::SPI1Click(QObject*)
{
    selectInterface(SPI1, false);
}

void TForm1::selectInterface(MenuItem* item, bool iic)
{
    // The item is checked and the table updated even with no library loaded; the next initProc
    // then uses the new codec entry.
    item->setChecked(true);
    // Neither the status boxes of register 0x4D nor the direct read work over SPI.
    for (QWidget* w : std::initializer_list<QWidget*>{imgRead, rbHPDP, rdSTHC, rdSTHL, rdSTHR, rdSTSL, rdSTSR})
        w->setEnabled(iic);
    deviceTable[deviceCodec] = iic ? DeviceEntry{kindIic, 0x46} : DeviceEntry{kindSpi, 0};
    if (!libraryHandle)
        return;
    // The open port stays; the board only learns the new table. Failures
    // are not reported here.
    callLibrary(entryPoints.initProc, portKeep, deviceTable);
    writeInterfaceRegister(interfaceSetupRegister, 1);
    // The bus selection register takes 1 for I2C and 0 for SPI.
    writeInterfaceRegister(busSelectRegister, iic ? 1 : 0);
}

void TForm1::About2Click(QObject*)
{
    // Without a library the version caption keeps whatever it showed before; the port shows as a
    // number, portNone included.
    if (libraryHandle)
        AboutDialog->lDLLver->setCaption(text(vexo::libraryVersionText(entryPoints.getVerProc())));
    AboutDialog->lPort->setCaption(QString::number(portNumber));
    dialogs().execModal(*AboutDialog);
}
