#pragma once

#include <QString>

// Style sheets that several forms of the learning area share.
class LearningStyles
{
public:
    // A 40 x 32 picture button cut from a strip of three 40 x 32 frames (normal, hover,
    // pressed), such as ":/new/icon/image/cacheback.png".
    static QString stripButton(const QString& picture);
    // A list with a transparent ground and the area's dark vertical scroll bar: 10 pixels wide on
    // rgb(38, 43, 48), without arrows.
    static QString darkList();
    // The same scroll bar as the homework browser has it: a darkgray handle (gray under the mouse,
    // dimgray while pressed) between two arrows 12 pixels high.
    static QString arrowList();
};
