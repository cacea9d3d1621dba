/*
 * Helpers shared by the windows: Arial fonts at a given pixel height, a copy of the application
 * font at 12 pixels, centring a window on its screen or over another window, and painting a window
 * at once before the message loop is running.
 */
#include "forms.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

QFont arialBlackFont(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    return font;
}

QFont arialFont(int pixelSize, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setItalic(italic);
    return font;
}

QFont smallWindowFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

void centreOnScreen(QWidget& window)
{
    // A window not yet on a screen uses the primary screen instead; with no screen at all, the
    // window stays where it is.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The window's own width and height are used: a 400 by 300 window on a 1920 by 1080 screen at
    // the origin moves to (760, 390).
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

void centreOver(QWidget& window, const QWidget& over)
{
    // The frame geometry includes the other window's title bar and border, so the centre is that
    // of its whole outer rectangle.
    const QRect area = over.frameGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

void paintNow(QWidget& window)
{
    // Let the window system map the window first; user input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // repaint paints synchronously, unlike update, so the window shows its contents before exec
    // starts.
    window.repaint();
}
