// The control refresh: every control set from the register image, and the
// cascade of handlers the changed controls run, seen on the simulated board,
// in the image and in the history, at the start-up and after a direct write
// or a script.

#include "Prop.h"
#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

#include <optional>

namespace {

using Refresh = BoardWindow;

// What a script leaves before its refresh: values stored as they are, and
// the history off while the refresh runs.
void refreshAfterScript(TForm1& f, std::initializer_list<std::pair<int32_t, uint8_t>> stored)
{
    for (const auto& [reg, value] : stored)
        f.registerImage.storeUnmasked(reg, value);
    f.historyEnabled = false;
    RefreshControls();
    f.historyEnabled = true;
}

std::vector<bool> powerTimeChecked(const TForm1& f)
{
    return {f.rbPOW0->isChecked(), f.rbPOW1->isChecked(), f.rbPOW2->isChecked(), f.rbPOW3->isChecked()};
}

// The main window held in Form1 for the time of a test without the fixture.
class AsForm1 {
public:
    explicit AsForm1(TForm1& form) { Form1 = &form; }
    ~AsForm1() { Form1 = nullptr; }
    AsForm1(const AsForm1&) = delete;
    AsForm1& operator=(const AsForm1&) = delete;
};

} // namespace

TEST_F(Refresh, AfterADirectWriteTheCascadeReachesBoardImageAndHistory)
{
    TForm1& f = startOnline();
    f.HPLEdit->setFocus();
    ASSERT_LT(f.HPLTrack->position(), 63);
    ASSERT_FALSE(f.cHMUL->isChecked());

    f.WriteRegister(0x40, 0xFF);
    RefreshControls();
    EXPECT_EQ(wire(), (std::vector<std::string>{codecWrite(0x40, 0xFF), codecWrite(0x40, 0x7F), codecWrite(0x40, 0x7F)}));
    EXPECT_EQ(history(), (QStringList{"0x40, 0xFF", "0x40, 0x7F", "0x40, 0x7F"}));
    EXPECT_EQ(board.codec(0x40), 0x7F);
    EXPECT_EQ(f.registerImage.value(0x40), 0x7F);
    EXPECT_EQ(f.HPLTrack->position(), 63);
    EXPECT_EQ(f.HPLEdit->text(), QStringLiteral("6.0"));
    EXPECT_TRUE(f.cHMUL->isChecked());
    EXPECT_EQ(f.focusWidget(), f.PageControl1) << "the edit lost the focus";

    board.clearLog();
    RefreshControls();
    EXPECT_TRUE(wire().empty()) << "the controls already show the image";
    EXPECT_EQ(history().size(), 3);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Steps in order, each seeing what the earlier ones wrote: gain tracks,
// check boxes, combos, radio groups, tone bands, coefficients, status boxes,
// power-time buttons.
TEST_F(Refresh, StepsRunInOrderAfterAScript)
{
    TForm1& f = startOnline();
    refreshAfterScript(f, {{0x41, 0x45}, {0x47, 0x0C}, {0x5F, 0x80}, {0x5E, 0x14}, {0x61, 0x1D}, {0x62, 0x81},
                           {0x63, 0x34}, {0x64, 0x12}, {0x65, 0x78}, {0x66, 0x56}, {0x67, 0xBC}, {0x68, 0x9A},
                           {0x4D, 0x01}, {0x7D, 0x1C}});
    EXPECT_EQ(wire(), (std::vector<std::string>{
                          codecWrite(0x41, 0x45), // HPRTrack to 5, the mute bit kept
                          codecWrite(0x41, 0x45), // cHMUR checked
                          codecWrite(0x5F, 0x80), // rgSDAS item 1
                          codecWrite(0x5E, 0x14), // TrebleTrack to 5
                          codecRead(0x4D),        // rdSTSL checked from the image; the board says 0
                          codecRead(0x4D),        // and unchecked again
                          codecWrite(0x7D, 0x1C), // rbPOW2 of "4.7 uF"
                      }));
    EXPECT_EQ(history(), QStringList()) << "a script's refresh logs nothing";
    EXPECT_EQ(f.cbSPS->itemIndex(), -1) << "code 3 has no item, and nothing is written for it";
    EXPECT_EQ(f.TrebleEdit->text(), QStringLiteral("-5"));
    EXPECT_EQ((QStringList{f.NF1A1->text(), f.NF1A2->text(), f.NF2A1->text(), f.NF2A2->text()}),
              (QStringList{"0x811D", "0x1234", "0x5678", "0x9ABC"}));
    EXPECT_FALSE(f.rdSTSL->isChecked());
    EXPECT_EQ(powerTimeChecked(f), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Fields the tracks cannot show: they stop at their range's end and write
// the limited value back when they moved.
TEST_F(Refresh, TrackFieldsBeyondTheRangeAreWrittenBackLimited)
{
    TForm1& f = startOnline();
    const struct {
        TrackBar* track;
        int from;
        uint8_t stored;
        int position;
        const char* edit;
        int written; // -1: nothing
    } cases[] = {
        {f.MidTrack, -3, 0x00, 0, "0", 0x0F},  // tone off: the band comes back on
        {f.MidTrack, 0, 0x00, 0, "0", -1},
        {f.BassTrack, 0, 0x61, -12, "12", 0x63}, // bits 6-5 kept
        {f.BassTrack, -12, 0x01, -12, "12", -1},
        {f.TrebleTrack, 0, 0x1F, 12, "-12", 0x1B},
        {f.TrebleTrack, 0, 0x14, 5, "-5", 0x14},
        {f.ATPLTrack, -10, 0x00, -62, "-62", 0x01},
        {f.ATPRTrack, -62, 0x00, -62, "-62", -1},
        {f.PG3TrackBar, 0, 0x32, 30, "30", 0x2A},
        {f.PG4TrackBar, 0, 0xFF, 30, "30", 0x6A},
    };
    for (const auto& c : cases) {
        const auto& row = f.trackBindings[static_cast<std::size_t>(c.track->tag)];
        SCOPED_TRACE(row.binding.trackBar.data() + (" from " + std::to_string(c.from)));
        c.track->setPosition(c.from);
        board.clearLog();
        refreshAfterScript(f, {{row.binding.reg, c.stored}});
        EXPECT_EQ(c.track->position(), c.position);
        EXPECT_EQ(row.edit->text(), QString::fromLatin1(c.edit));
        const int reg = row.binding.reg;
        if (c.written < 0) {
            EXPECT_TRUE(wire().empty());
            EXPECT_EQ(f.registerImage.value(reg), c.stored);
        } else {
            EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(reg, c.written)});
            EXPECT_EQ(f.registerImage.value(reg), c.written);
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Refresh, PowerTimeButtonsFollowRegister7DInTheCapacitorsRow)
{
    TForm1& f = startOnline();
    const struct {
        int capacitor;
        uint8_t stored;
        std::vector<bool> checked;
        std::optional<uint8_t> written;
    } cases[] = {
        {2, 0x3E, {false, true, false, false}, 0x3E},
        {2, 0xBE, {false, true, false, false}, 0xBE}, // the button's write carries cHPCC
        {0, 0x3E, {false, false, false, false}, std::nullopt},
        {2, 0x00, {false, false, false, false}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        userPick(*f.cbVcomCap, c.capacitor);
        // cHPCC as bit 7 already shows, so that only the buttons can write.
        f.cHPCC->setChecked(c.stored & 0x80);
        f.rbPOW2->setChecked(true); // as at design time
        board.clearLog();
        refreshAfterScript(f, {{0x7D, c.stored}});
        EXPECT_EQ(powerTimeChecked(f), c.checked);
        if (c.written) {
            EXPECT_EQ(wire(), std::vector<std::string>{codecWrite(0x7D, *c.written)});
            EXPECT_EQ(board.codec(0x7D), *c.written);
        } else {
            EXPECT_TRUE(wire().empty());
        }
    }
}

TEST_F(Refresh, StartUpWritesOnlyTheImageUnlessTheBassBandIsOff)
{
    const struct {
        uint8_t bass, mid, treble;
        const char* midEdit;
        std::vector<std::string> sent;
    } cases[] = {
        {0x00, 0x14, 0x0F, "-5", {codecWrite(0x5D, 0x14)}},
        {0x0F, 0x14, 0x0F, "-5", {}},
        {0x0F, 0x00, 0x14, "0", {}}, // only the bass band lets writes through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bass) + " " + std::to_string(c.mid) + " " + std::to_string(c.treble));
        boardsim::Board board;
        board.setCodec(0x40, 0xBF);
        board.setCodec(0x5C, c.bass);
        board.setCodec(0x5D, c.mid);
        board.setCodec(0x5E, c.treble);
        board.linkAs(ports.path(), 2);
        TForm1& f = start(TOLLAN_LIBRARY_PATH);
        ASSERT_EQ(f.portNumber, 2);

        std::vector<std::string> all;
        for (const auto& r : board.requests())
            all.push_back(r.hex());
        const auto lastRead = std::find(all.begin(), all.end(), codecRead(0x68));
        ASSERT_NE(lastRead, all.end());
        EXPECT_EQ(std::vector<std::string>(lastRead + 1, all.end()), c.sent);
        EXPECT_EQ(f.MidEdit->text(), QString::fromLatin1(c.midEdit));
        EXPECT_EQ(f.registerImage.value(0x40), 0x3F);
        EXPECT_EQ(board.codec(0x40), 0xBF) << "the start-up refresh writes only the image there";
        EXPECT_EQ(history(), QStringList());
        EXPECT_FALSE(f.suppressDeviceWrite);
        EXPECT_TRUE(dialogs.shown.empty());
        form->close();
        form.reset();
    }
}

TEST(RefreshOffline, ShowsTheImageAndWritesNothing)
{
    ScopedRecordingDialogs dialogs;
    TForm1 f;
    AsForm1 held(f);
    f.registerImage.storeUnmasked(0x49, 0x81);
    f.registerImage.storeUnmasked(0x40, 0xBF);
    f.registerImage.storeUnmasked(0x4D, 0x93);
    RefreshControls();
    EXPECT_TRUE(f.cPBIS->isChecked());
    EXPECT_TRUE(f.cPSPL->isChecked());
    EXPECT_FALSE(f.cPSPR->isChecked());
    EXPECT_EQ(f.HPLTrack->position(), 63);
    EXPECT_EQ(f.registerImage.value(0x40), 0xBF) << "no write changes the image without a board";
    for (const CheckBox* box : {f.rbHPDP, f.rdSTHC, f.rdSTSL, f.rdSTSR})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString() << ": the read without a board gives 0";
    EXPECT_FALSE(f.suppressDeviceWrite) << "the bass band reads 0";
    EXPECT_TRUE(dialogs.shown.empty());
}
