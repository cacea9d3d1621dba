/*
 * Simulates user actions on widgets. Each action runs only when the widget is enabled and neither
 * it nor any ancestor below its window is hidden, so a blocked control ignores it as it would a
 * real user. Clicks go through the widgets' own click or trigger. Mouse and key input is built as
 * Qt events and sent synchronously.
 */
#include "user_input.h"

#include "pagecontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

bool reachable(const QWidget& widget)
{
    // Uses shownByDesign rather than isVisible, so a widget still counts as reachable while its
    // window is not on screen.
    return widget.isEnabled() && shownByDesign(widget);
}

void sendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    // A press reports its button as held, while a release reports none, as after letting go.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void sendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &release);
}

} // namespace

bool shownByDesign(const QWidget& widget)
{
    // The walk stops at the window. A hidden TabSheet does not by itself block what it contains.
    for (const QWidget* w = &widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden() && !qobject_cast<const TabSheet*>(w))
            return false;
    }
    return true;
}

void userClick(CheckBox& box)
{
    if (reachable(box))
        box.click();
}

void userClick(RadioButton& button)
{
    if (reachable(button))
        button.click();
}

void userClick(Button& button)
{
    if (reachable(button))
        button.click();
}

void userPress(Image& image, Qt::MouseButton button)
{
    if (reachable(image))
        sendMouse(image, QEvent::MouseButtonPress, button, image.rect().center());
}

void userRelease(Image& image, Qt::MouseButton button, bool outside)
{
    if (reachable(image))
        sendMouse(image, QEvent::MouseButtonRelease, button,
                  outside ? QPoint(image.width() + 5, image.height() + 5) : image.rect().center());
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
    // What the drop-down list does when an item is chosen.
    box.setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so it is emitted here too.
    emit box.activated(index);
}

void userSetPosition(TrackBar& track, int position)
{
    if (!reachable(track))
        return;
    // Holding the slider down while it moves makes the change look like a drag to anything that
    // checks isSliderDown.
    track.setSliderDown(true);
    track.setSliderPosition(position);
    track.setSliderDown(false);
}

void userKey(TrackBar& track, int key)
{
    if (reachable(track))
        sendKey(track, key, Qt::NoModifier, QString());
}

void userTrigger(MenuItem& item)
{
    // Checks isVisible directly, without shownByDesign's walk up the parents.
    if (item.isEnabled() && item.isVisible())
        item.trigger();
}

void userKey(Edit& edit, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (!reachable(edit))
        return;
    QString typed = text;
    // Enter with no text gets "\r", the text a keyboard gives for it.
    if (typed.isEmpty() && isEnterKey(key))
        typed = QStringLiteral("\r");
    sendKey(edit, key, modifiers, typed);
}

void userType(Edit& edit, const QString& text)
{
    for (const QChar c : text) {
        // Qt key codes for letters are upper case, so 'a' sends Qt::Key_A (0x41) with the text
        // "a".
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        userKey(edit, key, Qt::NoModifier, QString(c));
    }
}
