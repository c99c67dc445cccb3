/*
 * Compares colours by red, green and blue, leaving alpha out, and counts matching pixels.
 */
#include "tests/lesson/common/testpixels.h"

bool TestPixels::near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

int TestPixels::count(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    // Clipping keeps pixelColor inside the image; an area wholly outside it is empty, so the count
    // is 0.
    const QRect inside = area.intersected(image.rect());
    int found = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance))
                ++found;
        }
    }
    return found;
}
