// What a user's mouse and keyboard do to the controls, for driving windows
// without a person, through QTest's events. Each does nothing on a control
// that the user could not reach: disabled, or hidden by design (a page that
// is merely not the active one does not count as hidden).
#pragma once

#include "controls.h"

class QWidget;

// Not hidden by design: neither it nor a holder up to its window is hidden,
// pages of a PageControl excepted.
bool shownByDesign(const QWidget& widget);

void userClick(CheckBox& box);
void userClick(RadioButton& button);
void userClick(Button& button);
// Left press and release over the middle of the picture.
void userClick(Image& image);
void userPress(Image& image, Qt::MouseButton button);
// Release over the picture, or beside it when outside is set.
void userRelease(Image& image, Qt::MouseButton button, bool outside = false);
void userClickItem(RadioGroup& group, int index);
// Picks item index from the drop-down list, the current one included.
void userPick(ComboBox& box, int index);
// Drags the thumb to position and lets it go.
void userSetPosition(TrackBar& track, int position);
// Presses and releases a key on the track bar (arrows, pages, Home, End).
void userKey(TrackBar& track, int key);
void userTrigger(MenuItem& item);
// Presses and releases a key; text is what the key types (Enter types "\r").
void userKey(Edit& edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());
// Types text character by character.
void userType(Edit& edit, const QString& text);
