// When the controls run their handlers: one table of cases per kind.

#include "qt_print.h"
#include "controls.h"
#include "guard.h"
#include "recording_dialogs.h"
#include "user_input.h"

#include "core/exception.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A window holding the control under test; shown, as the user sees it.
struct Holder {
    // A fresh Holder per case gives each case new widgets and a visible parent, which the "hidden"
    // cases need to tell a hidden child from a shown one.
    QWidget window;
    Holder()
    {
        window.resize(300, 200);
        window.show();
    }
};

// Normal leaves the widget untouched; Disabled and Hidden are applied after the start value is set
// and before the handler is attached.
enum class State { Normal, Disabled, Hidden };

void applyState(QWidget& w, State state)
{
    if (state == State::Disabled)
        w.setEnabled(false);
    if (state == State::Hidden)
        w.hide();
}

} // namespace

// ---- Track bar

TEST(TrackBarEvents, ChangeRunsOnNewPositionsAndAtTheEndOfAUserMove)
{
    // Over a range of -10 to 10: a change from code runs onChange once, only when the clamped
    // position differs, and whether or not the bar is disabled or hidden; a user move runs it for
    // the move and again when the move ends, so returning to the same spot gives just the closing
    // call.
    const struct {
        const char* what;
        int start;
        State state;
        std::function<void(TrackBar&)> act;
        std::vector<int> seen; // positions at each onChange
        int end;
    } cases[] = {
        {"code sets a new position", 0, State::Normal, [](TrackBar& t) { t.setPosition(5); }, {5}, 5},
        {"code sets the same position", 5, State::Normal, [](TrackBar& t) { t.setPosition(5); }, {}, 5},
        {"code above the range clamps", 0, State::Normal, [](TrackBar& t) { t.setPosition(99); }, {10}, 10},
        {"code below the range clamps", 0, State::Normal, [](TrackBar& t) { t.setPosition(-99); }, {-10}, -10},
        {"code clamped to the current one", 10, State::Normal, [](TrackBar& t) { t.setPosition(11); }, {}, 10},
        {"code on a disabled bar", 0, State::Disabled, [](TrackBar& t) { t.setPosition(3); }, {3}, 3},
        {"code on a hidden bar", 0, State::Hidden, [](TrackBar& t) { t.setPosition(3); }, {3}, 3},
        {"user drags to a new position", 0, State::Normal, [](TrackBar& t) { userSetPosition(t, 4); }, {4, 4}, 4},
        {"user drags back to where it was", 2, State::Normal, [](TrackBar& t) { userSetPosition(t, 2); }, {2}, 2},
        {"user drags beyond the end", 0, State::Normal, [](TrackBar& t) { userSetPosition(t, 50); }, {10, 10}, 10},
        {"user presses Right", 0, State::Normal, [](TrackBar& t) { userKey(t, Qt::Key_Right); }, {1, 1}, 1},
        {"user presses Right at the end", 10, State::Normal, [](TrackBar& t) { userKey(t, Qt::Key_Right); }, {10}, 10},
        {"user presses Page Down", 0, State::Normal, [](TrackBar& t) { userKey(t, Qt::Key_PageDown); }, {2, 2}, 2},
        {"user cannot reach a disabled bar", 0, State::Disabled, [](TrackBar& t) { userSetPosition(t, 4); }, {}, 0},
        {"user cannot reach a hidden bar", 0, State::Hidden, [](TrackBar& t) { userSetPosition(t, 4); }, {}, 0},
    };
    // E.g. "user drags beyond the end": 50 is clamped to 10, seen as the move and then as the
    // closing notification, giving {10, 10}.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        TrackBar track(Qt::Horizontal, &holder.window, QStringLiteral("t"));
        track.setRange(-10, 10);
        track.setGeometry(0, 0, 200, 30);
        track.show();
        // Set before onChange is attached, so the start value is not recorded.
        track.setPosition(c.start);
        applyState(track, c.state);
        std::vector<int> seen;
        // Records the position at the moment each notification runs, not the final one.
        track.onChange = [&](TrackBar& sender) { seen.push_back(sender.position()); };
        c.act(track);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(track.position(), c.end);
    }
}

// Where the thumb stands along the bar: left to right, or top to bottom.
int thumbAlongTheBar(const TrackBar& track)
{
    // Builds the slider's style options from the bar's own state so that the style can place the
    // handle as it would when painting.
    QStyleOptionSlider option;
    option.initFrom(&track);
    option.orientation = track.orientation();
    option.minimum = track.minimum();
    option.maximum = track.maximum();
    option.sliderPosition = track.position();
    option.sliderValue = track.position();
    // Mirrors the rule QSlider uses for its own style options, for a left-to-right layout: a
    // vertical bar is drawn upside down unless its appearance is inverted, putting its maximum at
    // the bottom.
    option.upsideDown = track.orientation() == Qt::Horizontal ? track.invertedAppearance()
                                                              : !track.invertedAppearance();
    const QRect thumb = track.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &track);
    // The handle's centre along the bar, so a larger value lies farther right or lower.
    return track.orientation() == Qt::Horizontal ? thumb.center().x() : thumb.center().y();
}

// Starting from position 0 on -10..10, each key must land on the same value in both orientations
// and move the handle toward the maximum's end; Page keys step by 2 and Home and End jump to -10
// and 10.
TEST(TrackBarEvents, KeysMoveTheThumbAsTheClassLibrarysDo)
{
    // In either orientation Right and Down go toward the right or bottom
    // end, the maximum; Left and Up toward the left or top end.
    const struct {
        int key;
        int end;
    } keys[] = {
        {Qt::Key_Right, 1},  {Qt::Key_Down, 1},      {Qt::Key_Left, -1},   {Qt::Key_Up, -1},
        {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, -2}, {Qt::Key_Home, -10}, {Qt::Key_End, 10},
    };
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        for (const auto& k : keys) {
            SCOPED_TRACE(testing::Message() << (orientation == Qt::Horizontal ? "horizontal" : "vertical")
                                            << ", key " << QKeySequence(k.key).toString().toStdString());
            Holder holder;
            TrackBar track(orientation, &holder.window, QStringLiteral("t"));
            track.setRange(-10, 10);
            // The long side follows the orientation: 200 pixels across or 150 down.
            track.setGeometry(orientation == Qt::Horizontal ? QRect(0, 0, 200, 30) : QRect(0, 0, 30, 150));
            track.show();
            // Measured at the start position, before the key is sent.
            const int thumbBefore = thumbAlongTheBar(track);
            std::vector<int> seen;
            track.onChange = [&](TrackBar& sender) { seen.push_back(sender.position()); };
            userKey(track, k.key);
            EXPECT_EQ(track.position(), k.end);
            EXPECT_EQ(seen, (std::vector<int>{k.end, k.end})) << "the move, then the closing notification";
            // The handle must move to a larger coordinate exactly when the new value is above the
            // start of 0.
            EXPECT_EQ(thumbAlongTheBar(track) > thumbBefore, k.end > 0) << "toward the maximum's end";
        }
    }
}

// A press and release near the right end of a 200-pixel bar with range 0..20 must page the value
// upward and finish with a repeated notification of the final position.
TEST(TrackBarEvents, AClickBesideTheThumbPagesAndEndsTheMove)
{
    Holder holder;
    TrackBar track(Qt::Horizontal, &holder.window, QStringLiteral("t"));
    track.setRange(0, 20);
    track.setGeometry(0, 0, 200, 30);
    track.show();
    std::vector<int> seen;
    track.onChange = [&](TrackBar& sender) { seen.push_back(sender.position()); };
    const QPoint farRight(195, 15);
    QMouseEvent press(QEvent::MouseButtonPress, farRight, track.mapToGlobal(farRight), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&track, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, farRight, track.mapToGlobal(farRight), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&track, &release);
    // At least two notifications are needed before the second-to-last one is indexed below.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GT(track.position(), 0);
    EXPECT_EQ(seen.back(), track.position());
    EXPECT_EQ(seen.at(seen.size() - 2), track.position()) << "the release repeats the position";
}

// ---- Check box

TEST(CheckBoxEvents, ClickRunsOnEveryChangeOfState)
{
    // onClick runs on each change of checked state, whether from code or from the user, and also
    // when code changes a disabled or hidden box; setting the state it already has runs nothing.
    const struct {
        const char* what;
        bool start;
        State state;
        std::function<void(CheckBox&)> act;
        std::vector<bool> seen; // states at each onClick
    } cases[] = {
        {"code checks", false, State::Normal, [](CheckBox& b) { b.setChecked(true); }, {true}},
        {"code unchecks", true, State::Normal, [](CheckBox& b) { b.setChecked(false); }, {false}},
        {"code sets the same state", true, State::Normal, [](CheckBox& b) { b.setChecked(true); }, {}},
        {"code on a disabled box", false, State::Disabled, [](CheckBox& b) { b.setChecked(true); }, {true}},
        {"code on a hidden box", true, State::Hidden, [](CheckBox& b) { b.setChecked(false); }, {false}},
        {"user clicks", false, State::Normal, [](CheckBox& b) { userClick(b); }, {true}},
        {"user clicks twice", false, State::Normal, [](CheckBox& b) { userClick(b); userClick(b); }, {true, false}},
        {"user cannot reach a disabled box", false, State::Disabled, [](CheckBox& b) { userClick(b); }, {}},
        {"user cannot reach a hidden box", false, State::Hidden, [](CheckBox& b) { userClick(b); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        CheckBox box(QStringLiteral("Box"), &holder.window, QStringLiteral("b"));
        box.show();
        box.setChecked(c.start);
        applyState(box, c.state);
        std::vector<bool> seen;
        box.onClick = [&](CheckBox& sender) { seen.push_back(sender.isChecked()); };
        c.act(box);
        EXPECT_EQ(seen, c.seen);
    }
}

// Trace: the click checks the box and runs the handler once; the handler unchecks it, which is a
// change and runs it a second time; that run sets false again, no change, so the calls stop at
// two.
TEST(CheckBoxEvents, AHandlerThatSetsItsOwnBoxRunsAgainForThatChange)
{
    // The status boxes re-read their bit inside their own click handler.
    Holder holder;
    CheckBox box(QStringLiteral("Status"), &holder.window, QStringLiteral("b"));
    box.show();
    int runs = 0;
    box.onClick = [&](CheckBox& sender) {
        ++runs;
        sender.setChecked(false);
    };
    userClick(box);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(box.isChecked());
}

// ---- Radio group

TEST(RadioGroupEvents, ClickRunsWhenAnotherItemBecomesSelected)
{
    // Items A, B and C in two columns; onClick runs only when the selected index changes: -1
    // clears the selection silently, and 7 is clamped to the last item, 2, which does run it.
    const struct {
        const char* what;
        int start;
        std::function<void(RadioGroup&)> act;
        std::vector<int> seen;
        int end;
    } cases[] = {
        {"code selects another item", 0, [](RadioGroup& g) { g.setItemIndex(1); }, {1}, 1},
        {"code selects the same item", 1, [](RadioGroup& g) { g.setItemIndex(1); }, {}, 1},
        {"code selects no item", 0, [](RadioGroup& g) { g.setItemIndex(-1); }, {}, -1},
        {"code beyond the items takes the last", 0, [](RadioGroup& g) { g.setItemIndex(7); }, {2}, 2},
        {"user clicks another item", 0, [](RadioGroup& g) { userClickItem(g, 2); }, {2}, 2},
        {"user clicks the selected item", 1, [](RadioGroup& g) { userClickItem(g, 1); }, {}, 1},
        {"user clicks an item while none is selected", -1, [](RadioGroup& g) { userClickItem(g, 0); }, {0}, 0},
        {"code on a disabled group", 0, [](RadioGroup& g) { g.setEnabled(false); g.setItemIndex(1); }, {1}, 1},
        {"user cannot reach a disabled group", 0, [](RadioGroup& g) { g.setEnabled(false); userClickItem(g, 1); }, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        // The third argument is the column count used in the layout test below.
        RadioGroup group(QStringLiteral("Source"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2,
                         &holder.window, QStringLiteral("g"));
        group.setGeometry(0, 0, 273, 70);
        group.show();
        group.setItemIndex(c.start);
        std::vector<int> seen;
        group.onClick = [&](RadioGroup& sender) { seen.push_back(sender.itemIndex()); };
        c.act(group);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(group.itemIndex(), c.end);
        // Only the selected item's button may be checked, and none when the index ends at -1.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(group.itemButton(i)->isChecked(), i == c.end) << "item " << i;
    }
}

// Three items in two columns put A above B in the first column and C at the top of the second.
TEST(RadioGroupEvents, ItemsStandInColumnsBelowTheCaption)
{
    Holder holder;
    RadioGroup group(QStringLiteral("Source"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2,
                     &holder.window, QStringLiteral("g"));
    group.setGeometry(0, 0, 210, 70);
    group.show();
    const QRect a = group.itemButton(0)->geometry();
    const QRect b = group.itemButton(1)->geometry();
    const QRect c = group.itemButton(2)->geometry();
    EXPECT_EQ(a.left(), b.left()) << "two per column, first column";
    EXPECT_LT(a.top(), b.top());
    EXPECT_EQ(c.top(), a.top()) << "second column starts at the top";
    // Worked: 210 wide less 10 is 200, halved to 100, plus the 8-pixel offset puts the second
    // column at 108.
    EXPECT_EQ(c.left(), 8 + (210 - 10) / 2);
    // Items must start more than half a line below the top, clear of the caption.
    EXPECT_GT(a.top(), QFontMetrics(group.font()).height() / 2);
}

// ---- Radio button

TEST(RadioButtonEvents, ClickRunsOnlyWhenAButtonBecomesChecked)
{
    // Four buttons share one parent and a fifth sits in another; onClick runs only when a button
    // becomes checked, unchecking runs nothing, and code can leave the group with none checked.
    const struct {
        const char* what;
        int checkedAtStart; // -1: none
        std::function<void(std::vector<std::unique_ptr<RadioButton>>&)> act;
        std::vector<int> seen; // buttons whose onClick ran
        int checkedAtEnd;
    } cases[] = {
        {"code checks another button", 2, [](auto& b) { b[1]->setChecked(true); }, {1}, 1},
        {"code checks the checked button", 2, [](auto& b) { b[2]->setChecked(true); }, {}, 2},
        {"code unchecks the checked button, leaving none", 2, [](auto& b) { b[2]->setChecked(false); }, {}, -1},
        {"code unchecks all", 2, [](auto& b) { for (auto& r : b) r->setChecked(false); }, {}, -1},
        {"code checks a disabled button", 2, [](auto& b) { b[0]->setEnabled(false); b[0]->setChecked(true); }, {0}, 0},
        {"user clicks an unchecked button", 2, [](auto& b) { userClick(*b[3]); }, {3}, 3},
        {"user clicks the checked button", 2, [](auto& b) { userClick(*b[2]); }, {}, 2},
        {"user clicks while none is checked", -1, [](auto& b) { userClick(*b[1]); }, {1}, 1},
        {"user cannot reach a disabled button", 2, [](auto& b) { b[0]->setEnabled(false); userClick(*b[0]); }, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        QWidget box(&holder.window);
        QWidget otherBox(&holder.window);
        std::vector<std::unique_ptr<RadioButton>> buttons;
        for (int i = 0; i < 4; ++i) {
            buttons.push_back(std::make_unique<RadioButton>(QStringLiteral("b%1").arg(i), &box, QString()));
            buttons.back()->setGeometry(0, 20 * i, 100, 17);
        }
        // Checked before each case; it must stay checked, showing that one button's check clears
        // only siblings under the same parent.
        RadioButton elsewhere(QStringLiteral("other"), &otherBox, QString());
        box.show();
        otherBox.show();
        elsewhere.setChecked(true);
        if (c.checkedAtStart >= 0)
            buttons[static_cast<size_t>(c.checkedAtStart)]->setChecked(true);
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i)
            buttons[static_cast<size_t>(i)]->onClick = [&seen, i](RadioButton&) { seen.push_back(i); };
        bool elsewhereRan = false;
        elsewhere.onClick = [&](RadioButton&) { elsewhereRan = true; };
        c.act(buttons);
        EXPECT_EQ(seen, c.seen);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buttons[static_cast<size_t>(i)]->isChecked(), i == c.checkedAtEnd) << "button " << i;
        EXPECT_TRUE(elsewhere.isChecked()) << "a button of another holder is no sibling";
        EXPECT_FALSE(elsewhereRan);
    }
}

// ---- Combo box

TEST(ComboBoxEvents, ChangeRunsOnlyWhenTheUserPicks)
{
    // onChange runs only for a user pick, including a pick of the current item; setItemIndex from
    // code runs nothing, and an index with no item leaves -1.
    const struct {
        const char* what;
        std::function<void(ComboBox&)> act;
        std::vector<int> seen;
        int end;
    } cases[] = {
        {"code selects another item", [](ComboBox& b) { b.setItemIndex(2); }, {}, 2},
        {"code selects an index without item", [](ComboBox& b) { b.setItemIndex(3); }, {}, -1},
        {"code selects no item", [](ComboBox& b) { b.setItemIndex(-1); }, {}, -1},
        {"user picks another item", [](ComboBox& b) { userPick(b, 2); }, {2}, 2},
        {"user picks the current item", [](ComboBox& b) { userPick(b, 1); }, {1}, 1},
        {"user cannot reach a disabled box", [](ComboBox& b) { b.setEnabled(false); userPick(b, 2); }, {}, 1},
        {"user cannot reach a hidden box", [](ComboBox& b) { b.hide(); userPick(b, 2); }, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        // Three items starting at item 1, "Mid".
        ComboBox box({QStringLiteral("Low"), QStringLiteral("Mid"), QStringLiteral("High")}, 1, &holder.window,
                     QStringLiteral("c"));
        box.show();
        std::vector<int> seen;
        box.onChange = [&](ComboBox& sender) { seen.push_back(sender.itemIndex()); };
        c.act(box);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(box.itemIndex(), c.end);
        // The box must stay a fixed list the user cannot type into.
        EXPECT_FALSE(box.isEditable());
    }
}

// ---- Edit

TEST(EditEvents, KeysReachTheHandlersAndTextFromCodeRunsNothing)
{
    // pressed holds the character as it arrives, before the case's handler can change it; released
    // holds the key codes given to onKeyUp.
    struct Seen {
        std::vector<QChar> pressed;
        std::vector<int> released;
    };
    // Clearing the character stops Enter from reaching the edit, which is why the Enter cases keep
    // the text "0x40".
    const auto swallowEnter = [](Edit&, QChar& key) {
        if (key == QLatin1Char('\r'))
            key = QChar();
    };
    const struct {
        const char* what;
        std::function<void(Edit&, QChar&)> onKeyPress;
        std::function<void(Edit&)> act;
        std::vector<QChar> pressed;
        std::vector<int> released;
        QString text;
    } cases[] = {
        {"code sets the text", swallowEnter, [](Edit& e) { e.setText(QStringLiteral("12")); }, {}, {}, "12"},
        {"Enter", swallowEnter, [](Edit& e) { userKey(e, Qt::Key_Return); }, {QLatin1Char('\r')}, {Qt::Key_Return}, "0x40"},
        {"keypad Enter", swallowEnter, [](Edit& e) { userKey(e, Qt::Key_Enter); }, {QLatin1Char('\r')}, {Qt::Key_Enter}, "0x40"},
        {"typed characters pass", swallowEnter, [](Edit& e) { userType(e, QStringLiteral("5")); }, {QLatin1Char('5')}, {Qt::Key_5}, "0x405"},
        {"a key without a character is only released", swallowEnter, [](Edit& e) { userKey(e, Qt::Key_Left); }, {}, {Qt::Key_Left}, "0x40"},
        {"a changed character is what is typed",
         [](Edit&, QChar& key) { key = key.toUpper(); }, [](Edit& e) { userType(e, QStringLiteral("a")); },
         {QLatin1Char('a')}, {Qt::Key_A}, "0x40A"},
        {"user cannot reach a disabled edit", swallowEnter,
         [](Edit& e) { e.setEnabled(false); userKey(e, Qt::Key_Return); }, {}, {}, "0x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        Edit edit(QStringLiteral("0x40"), &holder.window, QStringLiteral("e"));
        edit.show();
        // The cursor goes to the end of "0x40", so typed characters append.
        edit.setCursorPosition(4);
        Seen seen;
        // Records the key first, then hands it to the case's handler, whose change decides what is
        // inserted: a lower-case "a" becomes "A".
        edit.onKeyPress = [&](Edit& sender, QChar& key) {
            seen.pressed.push_back(key);
            c.onKeyPress(sender, key);
        };
        edit.onKeyUp = [&](Edit&, int key, Qt::KeyboardModifiers) { seen.released.push_back(key); };
        c.act(edit);
        EXPECT_EQ(seen.pressed, c.pressed);
        EXPECT_EQ(seen.released, c.released);
        EXPECT_EQ(edit.text(), c.text);
    }
}

// Only the last release counts: the three auto-repeated ones (last constructor argument true) must
// not run onKeyUp.
TEST(EditEvents, AnAutoRepeatedReleaseIsNoKeyUp)
{
    Holder holder;
    Edit edit(QString(), &holder.window, QStringLiteral("e"));
    edit.show();
    int releases = 0;
    edit.onKeyUp = [&](Edit&, int, Qt::KeyboardModifiers) { ++releases; };
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(&edit, &repeated);
    }
    QKeyEvent last(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), false);
    QApplication::sendEvent(&edit, &last);
    EXPECT_EQ(releases, 1);
}

// ---- Image button

TEST(ImageEvents, MouseDownClickAndMouseUpInTheClassLibrarysOrder)
{
    // A left click gives down, click, up in that order; a right press and a left release outside
    // the picture give down and up with no click; a disabled image gives nothing.
    const struct {
        const char* what;
        std::function<void(Image&)> act;
        std::vector<std::string> seen;
    } cases[] = {
        {"left click", [](Image& i) { userClick(i); }, {"down left", "click", "up left"}},
        {"right press and release", [](Image& i) { userPress(i, Qt::RightButton); userRelease(i, Qt::RightButton); },
         {"down right", "up right"}},
        {"left release beside the picture",
         [](Image& i) { userPress(i, Qt::LeftButton); userRelease(i, Qt::LeftButton, true); }, {"down left", "up left"}},
        {"disabled", [](Image& i) { i.setEnabled(false); userClick(i); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        Image image(&holder.window, QStringLiteral("img"));
        image.setGeometry(10, 10, 53, 24);
        image.show();
        std::vector<std::string> seen;
        auto button = [](Qt::MouseButton b) { return b == Qt::LeftButton ? std::string("left") : std::string("right"); };
        image.onMouseDown = [&](Image&, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { seen.push_back("down " + button(b)); };
        image.onClick = [&](Image&) { seen.push_back("click"); };
        image.onMouseUp = [&](Image&, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { seen.push_back("up " + button(b)); };
        c.act(image);
        EXPECT_EQ(seen, c.seen);
        // The image must never take keyboard focus.
        EXPECT_EQ(image.focusPolicy(), Qt::NoFocus);
    }
}

// Red at the picture's (0,0) and green at (19,9) must show at the same widget pixels in a 20x10
// widget, which holds only if the 40x30 picture is drawn at the top-left without scaling.
TEST(ImageEvents, PictureIsDrawnUnscaledFromTheTopLeft)
{
    QPixmap picture(40, 30);
    picture.fill(Qt::blue);
    {
        QPainter painter(&picture);
        painter.fillRect(0, 0, 1, 1, Qt::red);
        painter.fillRect(19, 9, 1, 1, Qt::green);
    }
    Holder holder;
    Image image(&holder.window, QStringLiteral("img"));
    image.setGeometry(0, 0, 20, 10); // smaller than the picture: its bottom and right are cut off
    image.setPicture(picture);
    // grab renders the widget at its own size without showing it.
    const QImage shown = image.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(19, 9), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(10, 5), QColor(Qt::blue));
}

// ---- Menu radio items

TEST(MenuItemEvents, APickRunsTheHandlerAndCheckingFromCodeRunsNothing)
{
    // Items 0-2 form radio group 1 and item 3 group 2; a user pick runs onClick even on the
    // checked item, which stays checked, while checking from code runs nothing and clears only
    // items of the same group.
    const struct {
        const char* what;
        std::function<void(std::vector<MenuItem*>&)> act;
        std::vector<int> seen;
        std::vector<bool> checked; // items 0-2 of group 1, item 3 of group 2
    } cases[] = {
        {"user picks an unchecked item", [](auto& m) { userTrigger(*m[1]); }, {1}, {true, false, false, true}},
        {"user picks the checked item", [](auto& m) { userTrigger(*m[0]); }, {0}, {true, false, false, true}},
        {"user picks the checked item twice", [](auto& m) { userTrigger(*m[0]); userTrigger(*m[0]); }, {0, 0},
         {true, false, false, true}},
        {"code checks another item of the group", [](auto& m) { m[2]->setChecked(true); }, {}, {false, false, true, true}},
        {"code checks the item of the other group", [](auto& m) { m[3]->setChecked(true); }, {}, {true, false, false, true}},
        {"user cannot pick a disabled item", [](auto& m) { m[1]->setEnabled(false); userTrigger(*m[1]); }, {},
         {true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMenu menu;
        std::vector<MenuItem*> items;
        for (int i = 0; i < 4; ++i) {
            items.push_back(new MenuItem(&menu, QStringLiteral("m%1").arg(i), QStringLiteral("Item %1").arg(i)));
            // Radio group 1 for the first three items, group 2 for the last.
            items.back()->setRadioItem(i < 3 ? 1 : 2);
        }
        items[0]->setChecked(true);
        items[3]->setChecked(true);
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i)
            items[static_cast<size_t>(i)]->onClick = [&seen, i](MenuItem&) { seen.push_back(i); };
        c.act(items);
        EXPECT_EQ(seen, c.seen);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(items[static_cast<size_t>(i)]->isChecked(), c.checked[static_cast<size_t>(i)]) << "item " << i;
    }
}

// A handler that checks its own item must move the mark: triggering the second item leaves the
// first unchecked.
TEST(MenuItemEvents, AHandlerThatChecksItsItemMovesTheMark)
{
    QMenu menu;
    auto* first = new MenuItem(&menu, QStringLiteral("a"), QStringLiteral("A"));
    auto* second = new MenuItem(&menu, QStringLiteral("b"), QStringLiteral("B"));
    for (MenuItem* item : {first, second}) {
        item->setRadioItem(1);
        item->onClick = [](MenuItem& sender) { sender.setChecked(true); };
    }
    first->setChecked(true);
    userTrigger(*second);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
}

// ---- The guard around every handler

TEST(HandlerGuard, AnEscapingExceptionIsShownAndTheProgramGoesOn)
{
    // An exception leaving a handler is caught and shown as an exception box captioned with the
    // application title: an Exception's message gets a full stop unless it already ends in one,
    // and an empty message, a standard exception or any other thrown value all show an empty text.
    const struct {
        const char* what;
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {"Exception", [] { throw Exception("'x' is not a valid integer value"); }, "'x' is not a valid integer value."},
        {"Exception ending in a full stop", [] { throw Exception("Stopped."); }, "Stopped."},
        {"Exception without message", [] { throw Exception(""); }, ""},
        {"standard exception", [] { throw std::runtime_error("not shown"); }, ""},
        {"anything else", [] { throw 42; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRecordingDialogs dialogs;
        // Set per case because the box caption is read from it.
        setApplicationTitle(QStringLiteral("Vexo control application"));
        Holder holder;
        CheckBox box(QStringLiteral("Box"), &holder.window, QStringLiteral("b"));
        box.show();
        int runs = 0;
        bool after = false;
        box.onClick = [&](CheckBox&) {
            ++runs;
            c.raise();
            after = true;
        };
        userClick(box);
        EXPECT_FALSE(after) << "the rest of the handler is skipped";
        // The box was checked before the handler ran, so the exception does not undo the change.
        EXPECT_TRUE(box.isChecked());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0],
                  (RecordingDialogs::Shown{RecordingDialogs::Kind::Exception, c.shown, "Vexo control application"}));
        // The second click unchecks the box and must run the handler again, showing that the guard
        // left the control usable.
        userClick(box);
        EXPECT_EQ(runs, 2) << "the next event runs its handler again";
    }
}

// One failing handler per event: track, group, radio button, menu item, combo box and button give
// one box each, the edit two (key press and key up) and the image three (down, click, up), for 11
// in all.
TEST(HandlerGuard, EveryKindOfControlRunsItsHandlerGuarded)
{
    ScopedRecordingDialogs dialogs;
    Holder holder;
    const auto fail = [] { throw Exception("boom"); };
    TrackBar track(Qt::Horizontal, &holder.window, QStringLiteral("t"));
    track.onChange = [&](TrackBar&) { fail(); };
    // Changes from code run the handlers before the controls are shown, as the earlier tables show
    // they do.
    track.setPosition(3);
    RadioGroup group(QString(), {QStringLiteral("A"), QStringLiteral("B")}, 1, &holder.window, QStringLiteral("g"));
    group.onClick = [&](RadioGroup&) { fail(); };
    group.setItemIndex(1);
    RadioButton radio(QStringLiteral("r"), &holder.window, QStringLiteral("r"));
    radio.onClick = [&](RadioButton&) { fail(); };
    radio.setChecked(true);
    ComboBox combo({QStringLiteral("x")}, 0, &holder.window, QStringLiteral("c"));
    combo.onChange = [&](ComboBox&) { fail(); };
    Button button(QStringLiteral("b"), &holder.window, QStringLiteral("b"));
    button.onClick = [&](Button&) { fail(); };
    QMenu menu;
    MenuItem item(&menu, QStringLiteral("m"), QStringLiteral("M"));
    item.onClick = [&](MenuItem&) { fail(); };
    userTrigger(item);
    Edit edit(QString(), &holder.window, QStringLiteral("e"));
    edit.onKeyPress = [&](Edit&, QChar&) { fail(); };
    edit.onKeyUp = [&](Edit&, int, Qt::KeyboardModifiers) { fail(); };
    Image image(&holder.window, QStringLiteral("i"));
    // Sized so the click lands inside the image.
    image.resize(10, 10);
    image.onMouseDown = [&](Image&, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { fail(); };
    image.onClick = [&](Image&) { fail(); };
    image.onMouseUp = [&](Image&, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { fail(); };
    // Children added to a window that is already visible stay hidden until shown, and the user
    // actions below need visible controls.
    for (QWidget* w : holder.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->show();
    userPick(combo, 0);
    userClick(button);
    userKey(edit, Qt::Key_Return);
    userClick(image);
    EXPECT_EQ(dialogs.shown.size(), 11u);
}

// ---- The boxes Qt shows

TEST(QtBoxes, IconButtonsAndCaptionOfEachKind)
{
    // Exception boxes look like Error boxes; only Question offers Yes and No, and the text's line
    // break and the caption must survive unchanged.
    const struct {
        BoxKind kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {BoxKind::Message, QMessageBox::NoIcon, QMessageBox::Ok},
        {BoxKind::Error, QMessageBox::Critical, QMessageBox::Ok},
        {BoxKind::Exception, QMessageBox::Critical, QMessageBox::Ok},
        {BoxKind::Question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
    };
    for (const auto& c : cases) {
        const auto box = makeMessageBox(c.kind, QStringLiteral("line one\nline two"), QStringLiteral("File exits"));
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("File exits"));
        EXPECT_EQ(box->text(), QStringLiteral("line one\nline two"));
    }
}

// The recorder answers the three dialogs in turn: "/tmp/snapshot" gets the default ".csv", the
// empty name counts as a cancel, and "/tmp/history.txt" keeps the extension it already has.
TEST(FileDialogs, ChosenNameGetsTheDefaultExtensionAndIsKept)
{
    ScopedRecordingDialogs dialogs;
    FileDialog save(FileDialog::Kind::Save, QStringLiteral("SaveDialog1"),
                    {{QStringLiteral("CSV"), QStringLiteral("*.csv")}, {QStringLiteral("All files"), QStringLiteral("*.*")}},
                    QStringLiteral("csv"));
    dialogs.fileNames = {QStringLiteral("/tmp/snapshot"), QString(), QStringLiteral("/tmp/history.txt")};
    ASSERT_TRUE(save.execute());
    EXPECT_EQ(save.fileName, QStringLiteral("/tmp/snapshot.csv"));
    EXPECT_FALSE(save.execute()) << "cancelled";
    // A cancelled dialog returns false and leaves the previous name in place.
    EXPECT_EQ(save.fileName, QStringLiteral("/tmp/snapshot.csv")) << "a cancel keeps the last name";
    ASSERT_TRUE(save.execute());
    EXPECT_EQ(save.fileName, QStringLiteral("/tmp/history.txt"));
    EXPECT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].kind, RecordingDialogs::Kind::SaveFile);
    // The "*.*" filter is written as "*" in the Qt filter string.
    EXPECT_EQ(qtFilterString(save.filters()), QStringLiteral("CSV (*.csv);;All files (*)"));
}

// Setting the character to a null QChar in onKeyPress stops the line edit from seeing Enter, so
// returnPressed fires only when no handler swallows it.
TEST(EditEvents, ASwallowedCharacterNeverReachesTheEdit)
{
    for (const bool swallow : {true, false}) {
        Holder holder;
        Edit edit(QStringLiteral("0x40"), &holder.window, QStringLiteral("e"));
        edit.show();
        int returns = 0;
        QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++returns; });
        if (swallow)
            edit.onKeyPress = [](Edit&, QChar& key) { key = QChar(); };
        userKey(edit, Qt::Key_Return);
        EXPECT_EQ(returns, swallow ? 0 : 1);
    }
}
