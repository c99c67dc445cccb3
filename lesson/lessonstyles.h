#pragma once

#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

// Style sheets, fonts and the small picture buttons shared by the widgets of the lesson area.
class LessonStyles
{
public:
    // "微软雅黑" (drawn with the installed CJK font) at the given size.
    static QFont yaHei(int pointSize, bool bold = false);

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
    // A tree row's status label: the picture as its border image, over text of the given colour.
    static QString statusPicture(const QString& textColour, const QString& picture);

    // A flat 20 x 20 button with a pointing-hand cursor and no focus, drawn by the style sheet.
    static QPushButton* pictureButton(const QString& objectName, const QString& styleSheet, QWidget* parent);
};
