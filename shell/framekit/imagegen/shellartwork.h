#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

#include <functional>

class QPainter;

// Paints the pictures of the window frame kit: button strips (one frame per button state, side
// by side, as the style sheets slice them), the logo and the user-photo pictures. Everything is
// drawn with QPainter; nothing is loaded from files.
class ShellArtwork
{
public:
    // Colours of the frames of a button strip.
    static QColor normalColor();
    static QColor hoverColor();
    static QColor pressedColor();
    static QColor disabledColor();
    // The colours of a four-frame strip (normal, hover, pressed, disabled) and of a three-frame
    // one (normal, hover, pressed).
    static QList<QColor> fourStates();
    static QList<QColor> threeStates();

    // Draws one glyph into a frame whose top-left corner is the painter's origin.
    using Glyph = std::function<void(QPainter&, const QColor&)>;

    // A strip of frames of the given size, one per colour, left to right.
    static QImage strip(QSize frame, const QList<QColor>& colors, const Glyph& glyph);

    // The four-frame strips of the title bar (normal, hover, pressed, disabled).
    static QImage minimize();
    static QImage maximize();
    static QImage restore();
    static QImage close();
    static QImage back();
    static QImage download();
    static QImage refresh();
    static QImage lock();
    static QImage unlock();
    // Three-frame strips (normal, hover, pressed), drawn larger than the button that shows them.
    static QImage eyeCare();
    static QImage clearCache();
    // Five frames of 8 x 14: disabled, hover, normal, pressed, normal.
    static QImage previousPage();
    static QImage nextPage();

    // The hidden close button of a title-bar tab (four frames of 16 x 16).
    static QImage tabClose();
    // Search box: magnifier (three frames of 20 x 20), clear (three of 24 x 24), the history
    // row's delete cross (three of 18 x 24).
    static QImage search();
    static QImage clearText();
    static QImage deleteRow();

    static QImage logo();
    static QImage defaultPhoto();
    // Opaque everywhere but a round window: the photo shows through the window only.
    static QImage photoFrame();
};
