/*
 * PrintTo overloads that Google Test picks up for the Qt types the tests compare, so a failed
 * expectation shows strings quoted, rectangles as position and size, sizes, points, and colours by
 * name.
 */
#pragma once

// Readable failure messages for the Qt values the tests compare.

#include <QColor>
#include <QRect>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QChar& c, std::ostream* out)
{
    // A null QChar prints as QChar() so it cannot be mistaken for a quoted blank.
    if (c.isNull())
        *out << "QChar()";
    else
        *out << '\'' << QString(c).toStdString() << '\'';
}

inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

inline void PrintTo(const QSize& s, std::ostream* out)
{
    *out << s.width() << " x " << s.height();
}

inline void PrintTo(const QPoint& p, std::ostream* out)
{
    *out << '(' << p.x() << ", " << p.y() << ')';
}

inline void PrintTo(const QColor& c, std::ostream* out)
{
    *out << c.name().toStdString();
}
