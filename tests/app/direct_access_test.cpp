// The direct-access box (read and write by number, Enter in its edits),
// the edits that swallow Enter, and the pressed look of the image buttons.

#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;
using DirectAccess = BoardWindow;
using ImageButtons = BoardWindow;

const QString title = QStringLiteral("Vexo control application");

// Builds the one dialog record expected when typed text fails to convert: an Exception carrying
// the text verbatim, spaces included, so "0x40 " yields "'0x40 ' is not a valid integer value."
// with the shared title.
Shown conversionError(const char* typed)
{
    return {Kind::Exception, QStringLiteral("'%1' is not a valid integer value.").arg(QLatin1String(typed)), title};
}

// The unpressed geometry of an image button: its current x, y and width with the height fixed at
// 24. It reads the current position, so it must be called while the picture is not pressed, as the
// loop below does before each press.
QRect rest(const Image& image)
{
    return {image.x(), image.y(), image.width(), 24};
}

} // namespace

TEST_F(DirectAccess, ReadShowsTheBoardsByteInTheDataEdit)
{
    // Register 0x40 and register 0xFF get distinct bytes, so each case shows which register the
    // typed text selected.
    board.setCodec(0x40, 0x3F);
    board.setCodec(0xFF, 0x0C);
    TForm1& f = startOnline();
    // Snapshot of the stored byte, checked after the loop to show that a read only displays the
    // board's byte and never stores it.
    const auto image = f.registerImage.value(0x40);
    EXPECT_EQ(f.RDA_reg->text(), QStringLiteral("0x40"));
    EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0x00"));

    const struct {
        const char* typed;
        int reg;
        const char* shown;
    } cases[] = {
        {"0x40", 0x40, "0x3F"}, {"64", 0x40, "0x3F"},  {"0X40", 0x40, "0x3F"}, {"$40", 0x40, "0x3F"},
        {"x40", 0x40, "0x3F"},  {"  +0x40", 0x40, "0x3F"}, {"064", 0x40, "0x3F"}, {"-1", 0xFF, "0x0C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        board.clearLog();
        // A placeholder that no read produces, so a case that leaves the edit untouched cannot
        // pass on the previous case's "0x3F".
        f.RDA_data->setText(QStringLiteral("?"));
        f.RDA_reg->setText(QLatin1String(c.typed));
        userClick(*f.imgRead);
        EXPECT_EQ(wire(), std::vector<std::string>{codecRead(c.reg)});
        EXPECT_EQ(f.RDA_data->text(), QLatin1String(c.shown));
    }
    EXPECT_EQ(f.registerImage.value(0x40), image);
    EXPECT_EQ(history(), QStringList());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DirectAccess, ARegisterTextThatDoesNotConvertStopsTheRead)
{
    TForm1& f = startOnline();
    // Rejected forms: a trailing space, empty text, a bare prefix, the letter O in place of a
    // zero, and a trailing comma. Each shows one error, sends nothing and leaves the data edit at
    // its startup "0x00".
    for (const char* typed : {"0x40 ", "", "0x", "0x4O", "4O", "1,"}) {
        SCOPED_TRACE(typed);
        dialogs.shown.clear();
        f.RDA_reg->setText(QLatin1String(typed));
        userClick(*f.imgRead);
        EXPECT_EQ(dialogs.shown, std::vector<Shown>{conversionError(typed)});
        EXPECT_TRUE(wire().empty());
        EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0x00"));
    }
}

TEST_F(DirectAccess, AFailedReadOrNoBoardShowsZero)
{
    board.setCodec(0x40, 0x3F);
    TForm1& f = startOnline();
    // A bad acknowledge reports RDERR0003 and shows 0x00, not the board's 0x3F.
    board.injectFault(boardsim::Fault::BadAck);
    userClick(*f.imgRead);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Message, QStringLiteral("Communication error: RDERR0003"), title}}));
    EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0x00"));

    // With no port, the read sends nothing and adds no dialog, since the count stays at the one
    // from the fault. It still resets the data edit from 0x3F to 0x00.
    f.portNumber = portNone; // as with no board
    f.RDA_data->setText(QStringLiteral("0x3F"));
    board.clearLog();
    userClick(*f.imgRead);
    EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0x00"));
    EXPECT_TRUE(wire().empty());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(DirectAccess, EnterInTheRegisterEditReadsOnlyOverI2c)
{
    board.setCodec(0x41, 0xA5);
    TForm1& f = startOnline();
    f.RDA_reg->setText(QStringLiteral("0x41"));

    userKey(*f.RDA_reg, Qt::Key_Return);
    EXPECT_EQ(wire(), std::vector<std::string>{codecRead(0x41)});
    EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0xA5"));
    EXPECT_EQ(f.RDA_reg->text(), QStringLiteral("0x41")) << "Enter adds nothing to the text";

    board.clearLog();
    userKey(*f.RDA_reg, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    userKey(*f.RDA_reg, Qt::Key_Tab);
    EXPECT_EQ(wire(), std::vector<std::string>{codecRead(0x41)}) << "keypad Enter with Shift reads, Tab does not";

    // After switching to SPI, neither Enter in the register edit nor the Read picture reaches the
    // wire. The data edit keeps the value set just before.
    userTrigger(*f.SPI1);
    board.clearLog();
    f.RDA_data->setText(QStringLiteral("0x00"));
    userKey(*f.RDA_reg, Qt::Key_Return);
    userClick(*f.imgRead);
    EXPECT_TRUE(wire().empty());
    EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0x00"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DirectAccess, WriteSendsTheRegisterAndRefreshesEveryControl)
{
    TForm1& f = startOnline();
    // Preconditions ensure the refresh visibly moves the track and checks the mute box. Without
    // them, the assertions at the end would pass with no refresh at all.
    ASSERT_LT(f.HPLTrack->position(), 63);
    ASSERT_FALSE(f.cHMUL->isChecked());
    f.RDA_data->setText(QStringLiteral("0xFF"));
    userClick(*f.imgWrite);

    // The refresh moves the track to the top, whose handler clears bit 7,
    // and then checks the mute box, which writes the same byte again.
    EXPECT_EQ(wire(), (std::vector<std::string>{codecWrite(0x40, 0xFF), codecWrite(0x40, 0x7F), codecWrite(0x40, 0x7F)}));
    EXPECT_EQ(history(), (QStringList{QStringLiteral("0x40, 0xFF"), QStringLiteral("0x40, 0x7F"),
                                      QStringLiteral("0x40, 0x7F")}));
    EXPECT_EQ(board.codec(0x40), 0x7F);
    EXPECT_EQ(f.registerImage.value(0x40), 0x7F);
    EXPECT_EQ(f.HPLTrack->position(), 63);
    EXPECT_EQ(f.HPLEdit->text(), QStringLiteral("6.0"));
    EXPECT_TRUE(f.cHMUL->isChecked());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DirectAccess, WritePassesAnyNumbersToTheRegisterWrite)
{
    TForm1& f = startOnline();
    // Copies registers 0x40 to 0x7E from the image. A case can then show that a write to a
    // register outside that range stores nothing.
    const auto image = [&f] {
        std::vector<uint8_t> bytes;
        for (int reg = 0x40; reg <= 0x7E; ++reg)
            bytes.push_back(f.registerImage.value(reg));
        return bytes;
    };
    const struct {
        const char* reg;
        const char* data;
        int wireReg;
        int wireValue;
        const char* line;
    } cases[] = {
        // Register 0x46 holds only combo boxes, which the refresh sets
        // without running their handlers.
        {"0x46", "0x1FF", 0x46, 0xFF, "0x46, 0x1FF"},
        {"0x46", "-1", 0x46, 0xFF, "0x46, 0xFFFFFFFF"},
        {"0x7F", "0x12", 0x7F, 0x12, "0x7F, 0x12"},
        {"0x3F", "0x13", 0x3F, 0x13, "0x3F, 0x13"},
        {"0x1FF", "0x14", 0xFF, 0x14, "0x1FF, 0x14"},
        {"-1", "0x15", 0xFF, 0x15, "0xFFFFFFFF, 0x15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        board.clearLog();
        f.Memo1->clear();
        const auto before = image();
        f.RDA_reg->setText(QLatin1String(c.reg));
        f.RDA_data->setText(QLatin1String(c.data));
        userClick(*f.imgWrite);
        EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(c.wireReg, c.wireValue)});
        EXPECT_EQ(history(), QStringList{QLatin1String(c.line)});
        // Of the cases, only 0x46 lies inside the image, so only it is checked for the stored
        // byte.
        if (c.wireReg == 0x46)
            EXPECT_EQ(f.registerImage.value(0x46), 0xFF);
        else
            EXPECT_EQ(image(), before) << "nothing stored outside the image";
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DirectAccess, ATextThatDoesNotConvertStopsTheWriteDataFirst)
{
    TForm1& f = startOnline();
    f.registerImage.store(0x49, 0x80); // a refresh would check cPBIS
    const struct {
        const char* reg;
        const char* data;
        const char* reported;
    } cases[] = {
        {"0x49", "0xFF ", "0xFF "},
        {"0x49 ", "0xFF", "0x49 "},
        {"", "0x", "0x"},
        {"0x4O", "$", "$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        dialogs.shown.clear();
        f.RDA_reg->setText(QLatin1String(c.reg));
        f.RDA_data->setText(QLatin1String(c.data));
        userClick(*f.imgWrite);
        EXPECT_EQ(dialogs.shown, std::vector<Shown>{conversionError(c.reported)});
    }
    EXPECT_TRUE(wire().empty());
    // The image holds bit 7 at 0x49, so an unchecked cPBIS shows that no refresh followed any
    // failed conversion.
    EXPECT_FALSE(f.cPBIS->isChecked()) << "no refresh";
    EXPECT_EQ(history(), QStringList());
}

TEST_F(DirectAccess, AFailedWriteStillRefreshes)
{
    TForm1& f = startOnline();
    board.injectFault(boardsim::Fault::Silent);
    // Sets bit 7 of 0x49 in the image without writing it. cPBIS becoming checked then proves the
    // refresh ran after the silent write failed with WRERR0002.
    f.registerImage.storeUnmasked(0x49, 0x80);
    f.RDA_reg->setText(QStringLiteral("0x4A"));
    userClick(*f.imgWrite);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Message, QStringLiteral("Communication error: WRERR0002"), title}}));
    EXPECT_TRUE(f.cPBIS->isChecked());
}

TEST_F(DirectAccess, WithoutABoardWriteChangesNothingButStillRefreshes)
{
    // A library path that cannot load, so no board is present. Dialogs from startup are cleared so
    // that only the write's dialogs are counted.
    TForm1& f = start("/nonexistent/libTollan.so");
    dialogs.shown.clear();
    f.registerImage.storeUnmasked(0x49, 0x80);
    f.RDA_data->setText(QStringLiteral("0xFF"));
    userClick(*f.imgWrite);
    EXPECT_EQ(f.registerImage.value(0x40), 0x00);
    EXPECT_TRUE(f.cPBIS->isChecked());
    // An empty Memo1 means the write added no history line when there is no board.
    EXPECT_EQ(f.Memo1->toPlainText(), QString());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DirectAccess, EnterInTheDataEditWritesOnceWhenReleasedInEitherMode)
{
    TForm1& f = startOnline();
    f.RDA_reg->setText(QStringLiteral("0x46"));
    f.RDA_data->setText(QStringLiteral("0x21"));
    // Held down: the key repeats, and only the last release counts.
    auto send = [&f](QEvent::Type type, bool repeat) {
        // Raw key events with an explicit auto-repeat flag, since the user helpers cannot mark a
        // press or release as repeated.
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        QApplication::sendEvent(f.RDA_data, &event);
    };
    send(QEvent::KeyPress, false);
    // Five repeated release and press pairs mimic a held key. The write must wait for the final
    // release, which carries no repeat flag.
    for (int i = 0; i < 5; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    EXPECT_TRUE(wire().empty()) << "nothing before the release";
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(0x46, 0x21)});
    EXPECT_EQ(f.RDA_data->text(), QStringLiteral("0x21"));

    // In SPI mode, Enter in the data edit and the Write picture each send one SPI packet with the
    // register and the byte typed at that moment.
    userTrigger(*f.SPI1);
    board.clearLog();
    f.RDA_data->setText(QStringLiteral("0x22"));
    userKey(*f.RDA_data, Qt::Key_Enter, Qt::KeypadModifier);
    f.RDA_data->setText(QStringLiteral("0x23"));
    userClick(*f.imgWrite);
    EXPECT_EQ(wire(), (std::vector<std::string>{packet({deviceCodec, kindSpi, 0x46, 0x46, 0x00, 0x22}),
                                               packet({deviceCodec, kindSpi, 0x46, 0x46, 0x00, 0x23})}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(EnterKey, ThirteenEditsSwallowItAndPassEveryOtherCharacter)
{
    TForm1 f;
    // Exactly these thirteen edits carry a key-press handler; the check runs over every Edit child
    // of the form.
    const std::vector<Edit*> swallowing{f.RDA_reg,  f.RDA_data, f.HPLEdit, f.HPREdit, f.SPLEdit,
                                        f.SPREdit,  f.ATPLEdit, f.ATPREdit, f.PG3Edit, f.PG4Edit,
                                        f.BassEdit, f.MidEdit,  f.TrebleEdit};
    for (Edit* edit : f.findChildren<Edit*>()) {
        SCOPED_TRACE(edit->objectName().toStdString());
        const bool swallows = std::find(swallowing.begin(), swallowing.end(), edit) != swallowing.end();
        EXPECT_EQ(static_cast<bool>(edit->onKeyPress), swallows);
        int returns = 0;
        // Counts returnPressed. A swallowing edit never emits it, while every other edit emits it
        // once for a single Return.
        const auto connection = QObject::connect(edit, &QLineEdit::returnPressed, [&returns] { ++returns; });
        // Taken out of its key handler, so that only the character counts.
        const auto keyUp = std::exchange(edit->onKeyUp, nullptr);
        edit->setText(QString());
        userKey(*edit, Qt::Key_Return);
        EXPECT_EQ(returns, swallows ? 0 : 1);
        // Typing must still reach every edit, so only Return is swallowed and other characters
        // pass through.
        userType(*edit, QStringLiteral("x5"));
        EXPECT_EQ(edit->text(), QStringLiteral("x5"));
        // The key-up handler and the connection are restored and removed, so the next edit starts
        // from its normal state.
        edit->onKeyUp = keyUp;
        QObject::disconnect(connection);
    }
}

TEST(ImageButtonPlaces, EachRestsWhereTheLayoutPutsItTwentyFourHigh)
{
    TForm1 f;
    const struct {
        Image* image;
        QRect place;
    } cases[] = {
        {f.imgPON, {27, 25, 111, 24}},    {f.imgPOFF, {163, 25, 111, 24}}, {f.imgSave, {28, 298, 79, 24}},
        {f.imgClear, {116, 298, 79, 24}}, {f.imgRead, {96, 32, 53, 24}},  {f.imgWrite, {152, 32, 53, 24}},
        {f.imgExit, {600, 460, 111, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image->objectName().toStdString());
        EXPECT_EQ(c.image->geometry(), c.place);
        // The tag indexes the parallel arrays buttonImage, buttonLeft and buttonTop. All three
        // must agree with the picture's geometry, at height 24.
        const int tag = c.image->tag;
        EXPECT_EQ(f.buttonImage[tag], c.image);
        EXPECT_EQ(QRect(f.buttonLeft[tag], f.buttonTop[tag], c.place.width(), 24), c.place);
        EXPECT_TRUE(c.image->onMouseDown && c.image->onMouseUp);
    }
    // Exactly seven images carry mouse handlers, so the table above covers every image button.
    int withMouseHandlers = 0;
    for (const Image* image : f.findChildren<Image*>())
        withMouseHandlers += image->onMouseDown || image->onMouseUp;
    EXPECT_EQ(withMouseHandlers, 7);
}

TEST_F(ImageButtons, PressMovesThePictureOnePixelAndReleaseRestoresIt)
{
    TForm1& f = startOnline();
    // Available whether or not their script files are there.
    f.imgPON->setEnabled(true);
    f.imgPOFF->setEnabled(true);
    for (Image* image : f.buttonImage) {
        SCOPED_TRACE(image->objectName().toStdString());
        const QRect place = rest(*image);
        // The right button runs no action.
        userPress(*image, Qt::RightButton);
        // The pressed look moves the picture one pixel right and down and shortens it to 23, so
        // its bottom edge stays where it was.
        EXPECT_EQ(image->geometry(), QRect(place.x() + 1, place.y() + 1, place.width(), 23));
        EXPECT_EQ(image->geometry().bottom(), place.bottom());
        userRelease(*image, Qt::RightButton);
        EXPECT_EQ(image->geometry(), place);
    }
    // A left press released beside the picture restores it without its action.
    userPress(*f.imgSave, Qt::LeftButton);
    // The final true releases the button outside the picture. The look is restored, and the save
    // action shows no dialog and sends nothing.
    userRelease(*f.imgSave, Qt::LeftButton, true);
    EXPECT_EQ(f.imgSave->geometry(), rest(*f.imgSave));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(wire().empty());
}

TEST_F(ImageButtons, APictureStaysPressedWhileItsActionRuns)
{
    TForm1& f = startOnline();
    const QRect place = f.imgSave->geometry();
    QRect during;
    // The hook records the geometry while the save dialog is up, which proves the pressed look
    // lasts for the whole action.
    dialogs.onShown = [&](const Shown&) { during = f.imgSave->geometry(); };
    userClick(*f.imgSave); // the save dialog, cancelled
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(during, QRect(place.x() + 1, place.y() + 1, place.width(), 23));
    EXPECT_EQ(f.imgSave->geometry(), place);
}

TEST_F(ImageButtons, ADisabledPictureGetsNoPressedLook)
{
    TForm1& f = startOnline();
    // After switching to SPI, pressing Read leaves the geometry unchanged and releasing it sends
    // nothing.
    userTrigger(*f.SPI1);
    board.clearLog();
    const QRect place = f.imgRead->geometry();
    userPress(*f.imgRead, Qt::LeftButton);
    EXPECT_EQ(f.imgRead->geometry(), place);
    userRelease(*f.imgRead, Qt::LeftButton);
    EXPECT_TRUE(wire().empty());
}
