#pragma once

// The pictures of the main window, drawn at run time.

#include <QColor>
#include <QPixmap>
#include <QString>

// Title banner, 349 x 19: chip, board and "Controller" in green.
QPixmap bannerPicture(const QColor& background);

enum class ButtonColour { Grey, Red, Blue };
// Image-button picture, 24 pixels high, white lettering.
QPixmap buttonPicture(const QString& label, int width, ButtonColour colour);
