// The RX7310T menus: each pick checks its item, puts its code into its
// field and sends the whole word to the receiver.

#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

#include <QMenu>

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;
using ReceiverMenu = BoardWindow;

// Builds the request the window must send for one receiver word: the address goes in twice, then
// the word's high byte, then its low byte. For example, 0x1020 at 0xE8 becomes E8 E8 10 20.
std::string receiverWrite(int address, uint16_t word)
{
    return packet({deviceReceiver, kindRegisterOnly, address, address, word >> 8, word & 0xFF});
}

} // namespace

TEST_F(ReceiverMenu, EachPickSendsItsWholeWordWithTheFieldChanged)
{
    TForm1& f = startOnline();
    EXPECT_EQ(f.receiverClockWord, 0x1000);
    EXPECT_EQ(f.receiverFormatWord, 0x0002);

    // Picked in menu order from the defaults: each field keeps the others.
    const struct {
        MenuItem* item;
        int address;
        uint16_t word;
    } picks[] = {
        {f.N384fs1, 0xE8, 0x1020},     {f.N512fs1, 0xE8, 0x1040},     {f.N512fs2, 0xE8, 0x1060},
        {f.N256fs1, 0xE8, 0x1000},     {f.N112896MHz1, 0xE8, 0x0000}, {f.N12288MHz1, 0xE8, 0x1000},
        {f.N169344MHz1, 0xE8, 0x2000}, {f.N225792MHz1, 0xE8, 0x1000}, {f.N24576MHz1, 0xE8, 0x2000},
        {f.N338688MHz1, 0xE8, 0x2000}, {f.NoXtal, 0xE8, 0x8000},      {f.N121, 0xE8, 0x8080},
        {f.N384fs1, 0xE8, 0x80A0},     {f.N111, 0xE8, 0x8020},        {f.IIS1, 0xE9, 0x0102},
        {f.RightJustified1, 0xE9, 0x0402}, {f.LeftJustified1, 0xE9, 0x0002},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.item->objectName().toStdString());
        // Clearing the log leaves wire() holding only this pick's request.
        board.clearLog();
        userTrigger(*p.item);
        EXPECT_EQ(wire(), std::vector<std::string>{receiverWrite(p.address, p.word)});
        EXPECT_EQ(board.receiverWord(p.address), p.word);
        // 0xE8 carries the clock word and 0xE9 the format word, so each pick changes only the word
        // of its own address.
        EXPECT_EQ(p.address == 0xE8 ? f.receiverClockWord : f.receiverFormatWord, p.word);
        EXPECT_TRUE(p.item->isChecked());
        // The item's parent is its submenu, and within it only the picked item may stay checked.
        for (QAction* other : qobject_cast<QMenu*>(p.item->parent())->actions())
            EXPECT_EQ(other->isChecked(), other == p.item) << other->objectName().toStdString();
    }
    // The other submenus keep their marks.
    EXPECT_TRUE(f.N384fs1->isChecked());
    EXPECT_TRUE(f.NoXtal->isChecked());
    EXPECT_TRUE(f.N111->isChecked());
    // This is NoXtal's 0x8000 combined with N111's 0x0020, the last picks of their submenus.
    EXPECT_EQ(f.receiverClockWord, 0x8020);
    EXPECT_EQ(history(), QStringList()) << "words are no register writes";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ReceiverMenu, OnTheWireTheAddressGoesTwiceThenHighByteFirst)
{
    startOnline();
    userTrigger(*form->N384fs1);
    EXPECT_EQ(lastRequest(), "1E 06 06 04 E8 E8 10 20 02 2E");
}

TEST_F(ReceiverMenu, APickOfTheCheckedItemSendsAgainAndAFailedSendKeepsThePick)
{
    TForm1& f = startOnline();
    userTrigger(*f.LeftJustified1);
    EXPECT_EQ(wire(), std::vector<std::string>{receiverWrite(0xE9, 0x0002)});

    // A silent board leaves the next send unanswered, which brings up one communication-error
    // message.
    board.injectFault(boardsim::Fault::Silent);
    userTrigger(*f.N121);
    EXPECT_EQ(dialogs.shown, (std::vector<Shown>{{Kind::Message, QStringLiteral("Communication error: WRERR0002C"),
                                                  QStringLiteral("Vexo control application")}}));
    EXPECT_TRUE(f.N121->isChecked());
    // This is 0x1000 with N121's 0x0080: the word is stored even though its send failed.
    EXPECT_EQ(f.receiverClockWord, 0x1080);

    board.clearLog();
    userTrigger(*f.N512fs1);
    // 0x10C0 is 0x1000 with N121's 0x0080 and N512fs1's 0x0040, so the pick whose send failed is
    // not lost.
    EXPECT_EQ(wire(), std::vector<std::string>{receiverWrite(0xE8, 0x10C0)}) << "carries both picks";
    // No new box: this send got an answer.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(ReceiverMenu, WithoutALibraryAPickStillChecksAndStoresButSendsNothing)
{
    // A library path that does not exist leaves the window with no board to send to.
    TForm1& f = start("/nonexistent/libTollan.so");
    // Drops the boxes from start-up so that only boxes from the picks would count.
    dialogs.shown.clear();
    userTrigger(*f.NoXtal);
    userTrigger(*f.IIS1);
    EXPECT_TRUE(f.NoXtal->isChecked());
    // Picking NoXtal still unchecks its neighbour N12288MHz1 when there is no board.
    EXPECT_FALSE(f.N12288MHz1->isChecked());
    EXPECT_EQ(f.receiverClockWord, 0x8000);
    EXPECT_EQ(f.receiverFormatWord, 0x0102);
    EXPECT_TRUE(dialogs.shown.empty());
}
