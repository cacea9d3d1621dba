/*
 * Paints the main window's pictures into pixmaps at run time: a fixed-size title banner and
 * rounded, gradient-filled faces for image buttons. Both take their bold face from pictureFont,
 * which sizes it in pixels so the lettering fits the fixed picture sizes whatever the screen's
 * resolution.
 */
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont pictureFont(int pixelSize, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

} // namespace

QPixmap bannerPicture(const QColor& background)
{
    QPixmap picture(349, 19);
    // Filled with the caller's background first, so the antialiased text blends into the colour it
    // will be shown on.
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(pictureFont(17, true));
    painter.setPen(QColor(0, 128, 0));
    painter.drawText(QRect(0, 0, 349, 19), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ZR5120A  Vexo  Controller"));
    return picture;
}

QPixmap buttonPicture(const QString& label, int width, ButtonColour colour)
{
    constexpr int height = 24;
    QColor light;
    QColor dark;
    switch (colour) {
    case ButtonColour::Grey:
        light = QColor(160, 160, 160);
        dark = QColor(96, 96, 96);
        break;
    case ButtonColour::Red:
        light = QColor(232, 64, 64);
        dark = QColor(160, 0, 0);
        break;
    case ButtonColour::Blue:
        light = QColor(72, 112, 232);
        dark = QColor(0, 32, 160);
        break;
    }
    QPixmap picture(width, height);
    // The transparent fill keeps the corners outside the rounded shape clear.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    QPainterPath shape;
    // The shape is offset by half a pixel and made one pixel smaller, so the one-pixel outline
    // falls on pixel centres inside the picture.
    shape.addRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 4, 4);
    painter.fillPath(shape, gradient);
    // The outline is the dark colour darkened further, by a factor of 140.
    painter.setPen(dark.darker(140));
    painter.drawPath(shape);
    painter.setFont(pictureFont(12, false));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, label);
    return picture;
}
