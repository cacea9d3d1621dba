#pragma once

// Shared by the windows: the close action, Arial fonts, painting at once, centring.

#include <QFont>

class QWidget;

// What a window's close handler decides about the window.
enum class CloseAction { None, Hide, Free, Minimize };

// "Arial Black" at the given character height; on systems without it the
// heaviest Arial that fontconfig offers.
QFont arialBlackFont(int pixelSize);
// Arial at the given character height.
QFont arialFont(int pixelSize, bool italic = false);
// The default font of the small windows: any font, 12 pixels high.
QFont smallWindowFont();

// Paints a window at once, outside of (or before) the message loop.
void paintNow(QWidget& window);

// Puts a window in the middle of its screen.
void centreOnScreen(QWidget& window);
// Puts a window in the middle of another one.
void centreOver(QWidget& window, const QWidget& over);
