#pragma once

#include <QString>

// Style sheets shared by the widgets of the lesson area.
class LessonStyles
{
public:
    // The dark scroll bars of the viewer and the side panel: 10 pixels wide on the panel colour,
    // rounded handles darkgray, gray under the pointer and dimgray while pressed, with the
    // painted arrows at both ends of a vertical bar. `pressedHandleWidth` is the width of a
    // pressed vertical handle.
    static QString darkScrollBars(int pressedHandleWidth);

    // A 20 x 20 button drawn from a three-frame picture strip (normal, hover, pressed).
    static QString pictureStripButton(const QString& picture);

    // A transparent label with the given text colour.
    static QString labelColour(const QString& colour);
    // The title and length of the lesson that plays.
    static QString currentLessonLabel();
};
