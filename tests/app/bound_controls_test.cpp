// The controls bound to register fields: each reaches its row by its Tag,
// and a change writes the register's new byte built from the image, for the
// generic handlers and for the gain track bars with their edits.

#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

#include <functional>

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;

using BoundControls = BoardWindow;

} // namespace

// Walks each of the four binding tables and checks that row i holds the controls whose object
// names the row's binding gives and whose tag is i, which is what lets a shared handler find its
// row from the sender's tag alone; it also checks that the row's handlers are attached.
TEST(BindingTables, EveryRowHoldsTheControlThatCarriesItsNumber)
{
    TForm1 form;
    auto name = [](const QObject* o) { return o->objectName().toStdString(); };
    for (std::size_t i = 0; i < form.trackBindings.size(); ++i) {
        const auto& r = form.trackBindings[i];
        EXPECT_EQ(name(r.trackBar), r.binding.trackBar);
        EXPECT_EQ(name(r.edit), r.binding.edit);
        EXPECT_EQ(r.trackBar->tag, static_cast<int>(i));
        EXPECT_EQ(r.edit->tag, static_cast<int>(i));
        // A track row needs both the bar's change handler and the edit's key-up handler; the bar's
        // name labels the failure.
        EXPECT_TRUE(r.trackBar->onChange && r.edit->onKeyUp) << r.binding.trackBar;
    }
    for (std::size_t i = 0; i < form.checkBindings.size(); ++i) {
        const auto& r = form.checkBindings[i];
        EXPECT_EQ(name(r.checkBox), r.binding.checkBox);
        EXPECT_EQ(r.checkBox->tag, static_cast<int>(i));
        EXPECT_TRUE(r.checkBox->onClick) << r.binding.checkBox;
    }
    for (std::size_t i = 0; i < form.comboBindings.size(); ++i) {
        const auto& r = form.comboBindings[i];
        EXPECT_EQ(name(r.comboBox), r.binding.comboBox);
        EXPECT_EQ(r.comboBox->tag, static_cast<int>(i));
        // Compares presence with expectation in both directions: cbBitLen must carry no change
        // handler, and the other combo boxes must carry one.
        EXPECT_EQ(static_cast<bool>(r.comboBox->onChange), r.comboBox != form.cbBitLen) << r.binding.comboBox;
    }
    for (std::size_t i = 0; i < form.radioBindings.size(); ++i) {
        const auto& r = form.radioBindings[i];
        EXPECT_EQ(name(r.radioGroup), r.binding.radioGroup);
        EXPECT_EQ(r.radioGroup->tag, static_cast<int>(i));
        EXPECT_TRUE(r.radioGroup->onClick);
    }
}

// What the user does to a control while the image holds a given byte, and
// the byte that reaches the board, the image and the history.
TEST_F(BoundControls, AChangeWritesTheFieldIntoTheImageByte)
{
    // A simulated board on COM1, the window started against the real library, and the start-up's
    // requests cleared, so the wire holds only what each case causes.
    TForm1& f = startOnline();
    // Each case presets the image byte, acts as the user would, and names the byte expected on the
    // wire; e.g. cbMSR item 5 over 0x00 gives 0x50, and item 0 over 0xFF gives 0x8F, so only bits
    // 6-4 change while bit 7 and the low nibble come from the image. The repeated item-0 case
    // shows that picking the current item still writes.
    const struct {
        const char* what;
        int32_t reg;
        uint8_t image;
        std::function<void(TForm1&)> act;
        uint8_t written;
        QString editText; // of a track row, when set
    } cases[] = {
        {"check cPBIS", 0x49, 0x00, [](TForm1& t) { userClick(*t.cPBIS); }, 0x80, {}},
        {"uncheck cPBIS", 0x49, 0xFF, [](TForm1& t) { userClick(*t.cPBIS); }, 0x7F, {}},
        {"cbDEM item 3", 0x46, 0x15, [](TForm1& t) { userPick(*t.cbDEM, 3); }, 0xD5, {}},
        {"cbMSR item 5", 0x56, 0x00, [](TForm1& t) { userPick(*t.cbMSR, 5); }, 0x50, {}},
        {"cbMSR item 0", 0x56, 0xFF, [](TForm1& t) { userPick(*t.cbMSR, 0); }, 0x8F, {}},
        {"cbMSR item 0 again", 0x56, 0xFF, [](TForm1& t) { userPick(*t.cbMSR, 0); }, 0x8F, {}},
        {"rgSDAS item 1", 0x5F, 0x4A, [](TForm1& t) { userClickItem(*t.rgSDAS, 1); }, 0xCA, {}},
        {"rgSDAS item 0", 0x5F, 0xCA, [](TForm1& t) { userClickItem(*t.rgSDAS, 0); }, 0x4A, {}},
        {"HPLTrack to 10", 0x40, 0xC5, [](TForm1& t) { userSetPosition(*t.HPLTrack, 10); }, 0x4A, "-36.0"},
        {"BassTrack to -3", 0x5C, 0x8F, [](TForm1& t) { userSetPosition(*t.BassTrack, -3); }, 0x8C, "3"},
        {"ATPLTrack to -62", 0x44, 0xFF, [](TForm1& t) { userSetPosition(*t.ATPLTrack, -62); }, 0x41, "-62"},
        {"PG3TrackBar to 30", 0x4F, 0x80, [](TForm1& t) { userSetPosition(*t.PG3TrackBar, 30); }, 0x2A, "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler must build on this stored byte rather than on anything read back from the
        // board.
        f.registerImage.store(c.reg, c.image);
        // Cleared per case so that lastRequest is this action's write and not the previous case's.
        board.clearLog();
        c.act(f);
        // Stops the case before lastRequest would fall back to an empty string.
        ASSERT_FALSE(wire().empty());
        // One write is checked in four places: the request on the wire, the simulated codec
        // register, the window's image and the last history line.
        EXPECT_EQ(lastRequest(), codecWrite(c.reg, c.written));
        EXPECT_EQ(board.codec(c.reg), c.written);
        EXPECT_EQ(f.registerImage.value(c.reg), c.written);
        EXPECT_EQ(history().last(), QString::fromStdString(vexo::historyLine(c.reg, c.written)));
        if (!c.editText.isNull()) {
            // Only track cases set editText, and each of those registers has a track row, so the
            // iterator found here is dereferenced without an end check.
            const auto& row = *std::find_if(f.trackBindings.begin(), f.trackBindings.end(),
                                            [&](const auto& r) { return r.binding.reg == c.reg; });
            EXPECT_EQ(row.edit->text(), c.editText);
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// The byte comes from the image that earlier writes left, masks included.
TEST_F(BoundControls, HandlersBuildOnTheImageThatTheWritesLeave)
{
    // Two clicks on the same register: the second write, 0x03, still carries the bit that the
    // first click set, which shows that the first write updated the image.
    TForm1& f = startOnline();
    userClick(*f.cPMXL);
    userClick(*f.cPMXR);
    EXPECT_EQ(lastRequest(), codecWrite(0x48, 0x03));

    // The image is filled with 0xFF through a direct write; the pick's byte 0x45 has bit 7 clear,
    // so the stored value had that bit masked off before the handler read it.
    f.WriteRegister(0x55, 0xFF);
    userPick(*f.cbNPR, 5);
    EXPECT_EQ(lastRequest(), codecWrite(0x55, 0x45)) << "bit 7 never reaches the image";

    // Same check for register 0x60, where bits 5-4 are masked: 0xFF leads to 0xCF after the click.
    f.WriteRegister(0x60, 0xFF);
    userClick(*f.cNEN1);
    EXPECT_EQ(lastRequest(), codecWrite(0x60, 0xCF)) << "bits 5-4 never reach the image";
}

// Covers Enter in each kind of track edit: a typed value is converted, clamped to the bar's range
// and moved to, the edit is refilled from the new position, and a write follows only when the
// position changed.
TEST_F(BoundControls, EnterInATrackEditMovesTheBarToTheTypedValue)
{
    TForm1& f = startOnline();
    // from is set by code before the text is typed; written is the codec byte expected, or -1 when
    // nothing may reach the wire. The cases show that HPL re-formats its text even when the step
    // is unchanged ("-0.2" becomes "0.0"), while PG3 keeps "40" when the bar already sits at its
    // maximum of 30.
    const struct {
        const char* what;
        Edit* edit;
        TrackBar* bar;
        int from;         // set before, from code
        const char* typed;
        int key;
        Qt::KeyboardModifiers shift;
        int position;
        const char* shown;
        int written;      // -1: nothing written
    } cases[] = {
        {"decibels", f.HPLEdit, f.HPLTrack, 0, "-3.2", Qt::Key_Return, Qt::NoModifier, 45, "-3.0", 45},
        {"keypad Enter", f.HPLEdit, f.HPLTrack, 0, "0.3", Qt::Key_Enter, Qt::KeypadModifier, 52, "0.5", 52},
        {"Enter with Shift", f.HPLEdit, f.HPLTrack, 0, "-11.4999999", Qt::Key_Return, Qt::ShiftModifier, 28, "-12.0",
         28},
        {"same step: re-formatted only", f.HPLEdit, f.HPLTrack, 51, "-0.2", Qt::Key_Return, Qt::NoModifier, 51,
         "0.0", -1},
        {"other key", f.HPLEdit, f.HPLTrack, 0, "-3.2", Qt::Key_F2, Qt::NoModifier, 0, "-3.2", -1},
        {"beyond Max", f.PG3Edit, f.PG3TrackBar, 0, "40", Qt::Key_Return, Qt::NoModifier, 30, "30", 42},
        {"same position: text kept", f.PG3Edit, f.PG3TrackBar, 30, "40", Qt::Key_Return, Qt::NoModifier, 30, "40",
         -1},
        {"hexadecimal", f.PG3Edit, f.PG3TrackBar, 0, "0x0A", Qt::Key_Return, Qt::NoModifier, 10, "10", 22},
        {"tone", f.BassEdit, f.BassTrack, 0, "5", Qt::Key_Return, Qt::NoModifier, -5, "5", 10},
        {"tone below Min", f.BassEdit, f.BassTrack, 0, "-20", Qt::Key_Return, Qt::NoModifier, 12, "-12", 27},
        {"attenuation", f.ATPLEdit, f.ATPLTrack, -10, "0", Qt::Key_Return, Qt::NoModifier, 0, "0", 63},
        {"attenuation below Min", f.ATPLEdit, f.ATPLTrack, 0, "-63", Qt::Key_Return, Qt::NoModifier, -62, "-62", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bar is set first because its change handler can rewrite the edit; the typed text
        // goes in afterwards so that it is what Enter sees.
        c.bar->setPosition(c.from);
        c.edit->setText(QString::fromLatin1(c.typed));
        // Drops any write caused by presetting the bar, so the check covers only the key.
        board.clearLog();
        // Enter keys carry "\r" as their text and other keys carry none, matching what a real
        // keypress delivers.
        userKey(*c.edit, c.key, c.shift, isEnterKey(c.key) ? QStringLiteral("\r") : QString());
        EXPECT_EQ(c.bar->position(), c.position);
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown));
        // The bar's tag indexes trackBindings, as the binding-table test establishes, which gives
        // the register the write must target.
        const int reg = f.trackBindings[static_cast<std::size_t>(c.bar->tag)].binding.reg;
        if (c.written < 0)
            EXPECT_TRUE(wire().empty());
        else
            EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(reg, c.written)});
        // The flag must be back on after each handler, including those that wrote nothing.
        EXPECT_TRUE(f.trackEventsEnabled);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// With trackEventsEnabled off, Enter in the edit moves nothing, leaves the typed text and writes
// nothing.
TEST_F(BoundControls, TrackEventsAreDroppedWhileTheirFlagIsOff)
{
    TForm1& f = startOnline();
    f.trackEventsEnabled = false;
    f.HPLTrack->setPosition(20);
    f.HPLEdit->setText(QStringLiteral("0"));
    userKey(*f.HPLEdit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(f.HPLTrack->position(), 20);
    EXPECT_EQ(f.HPLEdit->text(), QStringLiteral("0"));
    EXPECT_TRUE(wire().empty());
}

// A text that does not convert reaches the exception box and changes nothing.
TEST(TrackEdits, TextThatDoesNotConvertChangesNothing)
{
    // Runs without a board or the fixture, since a failed conversion stops the handler before
    // anything reaches a register.
    TForm1 form;
    // HPL takes decimal floating point, so "0x10" fails there though the integer edits accept
    // hexadecimal; "2147483648" is one past the largest 32-bit int, and "1e39" overflows the float
    // conversion with a message of its own.
    const struct {
        Edit* edit;
        const char* typed;
        const char* shown;
    } cases[] = {
        {form.HPLEdit, "abc", "'abc' is not a valid floating point value."},
        {form.HPLEdit, "0x10", "'0x10' is not a valid floating point value."},
        {form.HPLEdit, "1e39", "Floating point overflow."},
        {form.PG3Edit, "1.5", "'1.5' is not a valid integer value."},
        {form.BassEdit, "", "'' is not a valid integer value."},
        {form.ATPLEdit, "2147483648", "'2147483648' is not a valid integer value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A recorder per case, so each case sees only its own box.
        ScopedRecordingDialogs dialogs;
        TrackBar* bar = form.trackBindings[static_cast<std::size_t>(c.edit->tag)].trackBar;
        const int position = bar->position();
        c.edit->setText(QString::fromLatin1(c.typed));
        userKey(*c.edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Exactly one exception box, with the conversion's message and the application title as
        // caption.
        EXPECT_EQ(dialogs.shown,
                  (std::vector<Shown>{{Kind::Exception, QString::fromLatin1(c.shown), applicationTitle()}}));
        EXPECT_EQ(bar->position(), position);
        // The failing text stays as typed rather than being refilled from the bar.
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.typed));
        // The flag must be restored even though the handler left through an exception.
        EXPECT_TRUE(form.trackEventsEnabled);
    }
}
