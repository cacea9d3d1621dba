#include "user_input.h"

#include "pagecontrol.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

bool reachable(const QWidget& widget)
{
    return widget.isEnabled() && shownByDesign(widget);
}

// A check or radio button takes a click on its box or its caption only;
// the middle of a wide one can be empty.
QPoint indicatorCentre(const QAbstractButton& button, QStyle::SubElement indicator)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(indicator, &option, &button).center();
}

} // namespace

bool shownByDesign(const QWidget& widget)
{
    for (const QWidget* w = &widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden() && !qobject_cast<const TabSheet*>(w))
            return false;
    }
    return true;
}

void userClick(CheckBox& box)
{
    if (reachable(box))
        QTest::mouseClick(&box, Qt::LeftButton, {}, indicatorCentre(box, QStyle::SE_CheckBoxIndicator));
}

void userClick(RadioButton& button)
{
    if (reachable(button))
        QTest::mouseClick(&button, Qt::LeftButton, {}, indicatorCentre(button, QStyle::SE_RadioButtonIndicator));
}

void userClick(Button& button)
{
    if (reachable(button))
        QTest::mouseClick(&button, Qt::LeftButton);
}

void userPress(Image& image, Qt::MouseButton button)
{
    if (reachable(image))
        QTest::mousePress(&image, button);
}

void userRelease(Image& image, Qt::MouseButton button, bool outside)
{
    if (reachable(image))
        QTest::mouseRelease(&image, button, {}, outside ? QPoint(image.width() + 5, image.height() + 5) : QPoint());
}

void userClick(Image& image)
{
    userPress(image, Qt::LeftButton);
    userRelease(image, Qt::LeftButton);
}

void userClickItem(RadioGroup& group, int index)
{
    if (reachable(group) && index >= 0 && index < group.items().size())
        userClick(*group.itemButton(index));
}

void userPick(ComboBox& box, int index)
{
    if (!reachable(box) || index < 0 || index >= box.count())
        return;
    // What the drop-down list does when an item is chosen, the current one
    // included; QTest has no pick from a list.
    box.setCurrentIndex(index);
    emit box.activated(index);
}

void userSetPosition(TrackBar& track, int position)
{
    if (!reachable(track))
        return;
    // The thumb held, moved and let go: a drag to an exact position, which
    // QTest's pixel-based mouse moves cannot promise.
    track.setSliderDown(true);
    track.setSliderPosition(position);
    track.setSliderDown(false);
}

void userKey(TrackBar& track, int key)
{
    if (reachable(track))
        QTest::keyClick(&track, static_cast<Qt::Key>(key));
}

void userTrigger(MenuItem& item)
{
    if (item.isEnabled() && item.isVisible())
        item.trigger();
}

void userKey(Edit& edit, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (!reachable(edit))
        return;
    if (text.isEmpty())
        QTest::keyClick(&edit, static_cast<Qt::Key>(key), modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, &edit, static_cast<Qt::Key>(key), text, modifiers);
}

void userType(Edit& edit, const QString& text)
{
    // A key typed may leave the edit out of reach for the next one.
    for (const QChar c : text) {
        if (reachable(edit))
            QTest::keyClicks(&edit, QString(c));
    }
}
