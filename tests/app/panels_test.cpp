// The panels outside the binding tables, through the link library to the
// simulated board: the source and high-pass combos, the tone switch, the
// status boxes of register 0x4D and the power-time buttons of 0x7D.

#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;

using Panels = BoardWindow;

// Builds the expected wire lines for register and value pairs, in the given order.
std::vector<std::string> writes(std::initializer_list<std::pair<int, int>> regValues)
{
    std::vector<std::string> lines;
    for (const auto& [reg, value] : regValues)
        lines.push_back(codecWrite(reg, value));
    return lines;
}

// The status checks only count reads, and every one of them reads register 0x4D.
std::vector<std::string> statusReads(int count)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), codecRead(0x4D));
}

// Takes a snapshot of the buttons' states in the given order so that a whole group compares at
// once.
std::vector<bool> checked(std::initializer_list<QAbstractButton*> buttons)
{
    std::vector<bool> states;
    for (const QAbstractButton* b : buttons)
        states.push_back(b->isChecked());
    return states;
}

std::vector<bool> enabled(std::initializer_list<QWidget*> widgets)
{
    std::vector<bool> states;
    for (const QWidget* w : widgets)
        states.push_back(w->isEnabled());
    return states;
}

} // namespace

TEST_F(Panels, SourceAndHighPassCombosWriteTheirCodes)
{
    TForm1& f = startOnline();
    // cbCMS replaces bits 4 to 6 of 0x4A: an image of 0xFF keeps 0x8F and its items add 0x00,
    // 0x10, 0x20 or 0x40. cbHPF replaces bits 6 and 7 of 0x51 with 0x00, 0x40 or 0xC0; for example
    // 0xC5 with item 0 gives 0x05.
    const struct {
        ComboBox* combo;
        int32_t reg;
        uint8_t image;
        int item;
        uint8_t written;
    } cases[] = {
        {f.cbCMS, 0x4A, 0xFF, 0, 0x8F}, {f.cbCMS, 0x4A, 0xFF, 1, 0x9F}, {f.cbCMS, 0x4A, 0xFF, 2, 0xAF},
        {f.cbCMS, 0x4A, 0xFF, 3, 0xCF}, {f.cbCMS, 0x4A, 0x00, 0, 0x00}, {f.cbCMS, 0x4A, 0x00, 3, 0x40},
        {f.cbHPF, 0x51, 0x3F, 0, 0x3F}, {f.cbHPF, 0x51, 0x3F, 1, 0x7F}, {f.cbHPF, 0x51, 0x3F, 2, 0xFF},
        {f.cbHPF, 0x51, 0xC5, 0, 0x05}, {f.cbHPF, 0x51, 0xC5, 2, 0xC5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo->objectName().toStdString() + " item " + std::to_string(c.item));
        // The image is set before the pick because the written byte starts from the image's other
        // bits.
        f.registerImage.store(c.reg, c.image);
        board.clearLog();
        userPick(*c.combo, c.item);
        EXPECT_EQ(wire(), writes({{c.reg, c.written}}));
        EXPECT_EQ(f.registerImage.value(c.reg), c.written);
        EXPECT_EQ(history().last(), QString::fromStdString(vexo::historyLine(c.reg, c.written)));
    }
}

// Turning tone off writes 0 to 0x5C to 0x5E and disables the controls but keeps their values;
// turning it back on writes them again, with bit 7 of 0x5C taken from cLPAE.
TEST_F(Panels, ToneSwitchWritesTheThreeBandsOrSwitchesThemOff)
{
    TForm1& f = startOnline();
    f.BassTrack->setPosition(-12);
    f.TrebleTrack->setPosition(12);
    f.cLPAE->setChecked(true);
    board.clearLog();
    QWidget* const toneControls[] = {f.BassEdit, f.MidEdit, f.TrebleEdit, f.BassTrack, f.MidTrack, f.TrebleTrack,
                                     f.cLPAE};

    userClick(*f.cToneControl); // checked by design: off
    EXPECT_EQ(wire(), writes({{0x5C, 0x00}, {0x5D, 0x00}, {0x5E, 0x00}}));
    for (QWidget* w : toneControls)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f.BassTrack->position(), -12);
    EXPECT_EQ(f.BassEdit->text(), QStringLiteral("12"));
    EXPECT_TRUE(f.cLPAE->isChecked()) << "keeps its mark though bit 7 of 0x5C is now 0";

    board.clearLog();
    userClick(*f.cToneControl);
    EXPECT_EQ(wire(), writes({{0x5C, 0x83}, {0x5D, 0x0F}, {0x5E, 0x1B}}));
    for (QWidget* w : toneControls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    f.cLPAE->setChecked(false);
    // This click turns tone off again, so the next click turns it on with cLPAE clear.
    userClick(*f.cToneControl);
    // The bands' other bits are written as 0, whatever the image holds.
    f.registerImage.store(0x5C, 0x60);
    f.registerImage.store(0x5D, 0xE0);
    board.clearLog();
    userClick(*f.cToneControl);
    EXPECT_EQ(wire(), writes({{0x5C, 0x03}, {0x5D, 0x0F}, {0x5E, 0x1B}}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Panels, StatusReadShowsTheBitsReadAndEachChangedBoxReadsAgain)
{
    TForm1& f = startOnline();
    // With 0xF5, four boxes change to checked, and each change makes its own read of 0x4D, for
    // five reads in all.
    board.setCodec(0x4D, 0xF5);
    userClick(*f.btnStatusRead);
    EXPECT_EQ(checked({f.rbHPDP, f.rdSTHC, f.rdSTHL, f.rdSTHR, f.rdSTSL, f.rdSTSR}),
              (std::vector<bool>{true, true, true, false, true, false}));
    EXPECT_EQ(wire(), statusReads(1 + 4)) << "the press, then each of the four boxes that changed";

    // A second press changes no box.
    board.clearLog();
    userClick(*f.btnStatusRead);
    EXPECT_EQ(wire(), statusReads(1));

    // The user's click toggles the box; its read puts it back, and the
    // change back reads once more.
    board.clearLog();
    // The click checks rdSTHR, its read gives 0 and unchecks it, and that change reads again;
    // rbHPDP goes the other way. That makes two reads each, four in all.
    userClick(*f.rdSTHR);
    EXPECT_FALSE(f.rdSTHR->isChecked());
    userClick(*f.rbHPDP);
    EXPECT_TRUE(f.rbHPDP->isChecked());
    EXPECT_EQ(wire(), statusReads(4));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(history(), QStringList()) << "nothing is written";
}

// While the bit differs between two reads the box goes on changing and reading.
TEST_F(Panels, StatusBoxReadsUntilTwoReadsAgree)
{
    TForm1& f = startOnline();
    board.setCodec(0x4D, 0x02);
    board.injectFault(boardsim::Fault::BadAck); // the first read fails and gives 0
    userClick(*f.rdSTSR);
    EXPECT_TRUE(f.rdSTSR->isChecked());
    EXPECT_EQ(wire(), statusReads(3)) << "checked by the click, unchecked by the failed read, checked again";
    // A failed read shows a message with its own title, not an exception dialog.
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Message, QStringLiteral("Communication error: RDERR0003"),
                                                  QStringLiteral("Vexo control application")}}));
}

// Without startOnline, a status box cannot stay checked, whether set in code or clicked. Combo,
// tone and power buttons leave the register image at 0.
TEST(PanelsOffline, StatusBoxesEndUncheckedAndNothingIsWritten)
{
    ScopedRecordingDialogs dialogs;
    TForm1 f;
    f.rdSTHL->setChecked(true);
    EXPECT_FALSE(f.rdSTHL->isChecked());
    userClick(*f.rdSTSL);
    EXPECT_FALSE(f.rdSTSL->isChecked());
    userClick(*f.btnStatusRead);
    EXPECT_EQ(checked({f.rbHPDP, f.rdSTHC, f.rdSTHL, f.rdSTHR, f.rdSTSL, f.rdSTSR}), std::vector<bool>(6, false));

    userPick(*f.cbCMS, 2);
    userClick(*f.cToneControl);
    userClick(*f.rbPOW3);
    EXPECT_EQ(f.registerImage.value(0x4A), 0);
    EXPECT_EQ(f.registerImage.value(0x7D), 0);
    EXPECT_TRUE(f.rbPOW3->isChecked()) << "changes on screen only";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Panels, VcomCapacitorOffersItsTimesAndTheButtonsWriteTheTable)
{
    TForm1& f = startOnline();
    RadioButton* const buttons[] = {f.rbPOW0, f.rbPOW1, f.rbPOW2, f.rbPOW3};
    // Picks a capacitor item and then clicks one of the four power buttons.
    auto pick = [&](int item, int button) {
        userPick(*f.cbVcomCap, item);
        userClick(*buttons[button]);
    };

    pick(1, 3); // "2.2 uF", "900/1500"
    board.clearLog();
    // Changing the capacitor clears every power button and writes nothing. For item 3 only buttons
    // 2 and 3 are enabled; for item 0 buttons 0 to 2 are.
    userPick(*f.cbVcomCap, 3); // "10 uF"
    EXPECT_EQ(checked({f.rbPOW0, f.rbPOW1, f.rbPOW2, f.rbPOW3}), std::vector<bool>(4, false));
    EXPECT_EQ(enabled({f.rbPOW0, f.rbPOW1, f.rbPOW2, f.rbPOW3}), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(wire().empty());
    userPick(*f.cbVcomCap, 0); // "1 uF"
    EXPECT_EQ(enabled({f.rbPOW0, f.rbPOW1, f.rbPOW2, f.rbPOW3}), (std::vector<bool>{true, true, true, false}));

    // cHPCC adds bit 7: item 1 with button 3 writes 0x70, or 0xF0 when it is checked.
    const struct {
        int item;
        int button;
        bool hpcc;
        int written; // -1: nothing
    } cases[] = {
        {1, 3, false, 0x70},
        {1, 3, true, 0xF0},
        {0, 0, false, 0x5C},
        {3, 2, true, 0x9E},
    };
    for (const auto& c : cases) {
        // Traces item and button as one number, for example 13 for item 1 and button 3.
        SCOPED_TRACE(c.item * 10 + c.button);
        f.cHPCC->setChecked(c.hpcc);
        board.clearLog();
        pick(c.item, c.button);
        EXPECT_EQ(wire(), writes({{0x7D, c.written}}));
        EXPECT_EQ(f.registerImage.value(0x7D), c.written);
        EXPECT_EQ(checked({f.rbPOW0, f.rbPOW1, f.rbPOW2, f.rbPOW3}),
                  (std::vector<bool>{c.button == 0, c.button == 1, c.button == 2, c.button == 3}));
    }
    board.clearLog();
    userClick(*f.rbPOW2);
    EXPECT_TRUE(wire().empty()) << "a click on the checked button writes nothing";
}
