#pragma once

#include <QImage>

// Paints the pictures of the main window's pop-ups. Everything is drawn with QPainter; nothing is
// loaded from files.
class MainWindowArtwork
{
public:
    // The marketing pop-up's close button: three frames of 32 x 32 (normal, hover, pressed), a
    // ring with a cross that reads on the grey veil over any page.
    static QImage marketClose();
};
