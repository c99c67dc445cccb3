#pragma once

#include <QImage>

// Paints the pictures of the start-up windows: the two pictures of the login window's error page
// (wrong clock, no network) and the band along the bottom of that page. Drawn with QPainter only.
class StartupArtwork
{
public:
    // 228 x 228, see-through around the drawing.
    static QImage timeError();
    static QImage lookupError();
    // 700 x 71, stretched along the bottom of the error page.
    static QImage loginBackground();
};
