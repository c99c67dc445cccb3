#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Looking at what a widget drew.
class TestPixels
{
public:
    static bool near(const QColor& a, const QColor& b, int tolerance);
    // How many pixels of the area have about the colour.
    static int count(const QImage& image, const QRect& area, const QColor& colour, int tolerance);
    static bool holds(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
    {
        return count(image, area, colour, tolerance) > 0;
    }
};
