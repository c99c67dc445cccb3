/*
 * Composes the lesson widgets' fonts, style sheets and small buttons from fixed text and the
 * caller's values. Nothing is stored and no existing widget is changed: the caller applies the
 * returned sheet, as pictureButton() does for the button it creates.
 */
#include "lesson/lessonstyles.h"

#include <QPushButton>

QFont LessonStyles::yaHei(int pointSize, bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QString LessonStyles::darkScrollBars(int pressedHandleWidth)
{
    // The 12 pixel margins of the vertical bar leave room for its arrow buttons, which are placed
    // in that margin; the horizontal bar has no arrows, so its margin is 0 and its line buttons
    // have no width.
    return QStringLiteral(
               "QScrollBar:vertical{width:10px;background:rgb(38, 43, 48);margin:12px 0px 12px 0px;"
               "padding:0px;border:none;}"
               "QScrollBar::handle:vertical{background:darkgray;border-radius:4px;min-height:10px;}"
               "QScrollBar::handle:vertical:hover{background:gray;}"
               "QScrollBar::handle:vertical:pressed{background:dimgray;width:%1px;}"
               "QScrollBar::sub-line:vertical{height:12px;width:10px;subcontrol-position:top;"
               "subcontrol-origin:margin;border-image:url(:/new/icon/image/top_normal.png);}"
               "QScrollBar::sub-line:vertical:hover{border-image:url(:/new/icon/image/top_hover.png);}"
               "QScrollBar::add-line:vertical{height:12px;width:10px;subcontrol-position:bottom;"
               "subcontrol-origin:margin;border-image:url(:/new/icon/image/bottom_normal.png);}"
               "QScrollBar::add-line:vertical:hover{border-image:url(:/new/icon/image/bottom_hover.png);}"
               "QScrollBar:horizontal{height:10px;background:rgb(38, 43, 48);margin:0px;padding:0px;border:none;}"
               "QScrollBar::handle:horizontal{background:darkgray;border-radius:4px;min-width:10px;}"
               "QScrollBar::handle:horizontal:hover{background:gray;}"
               "QScrollBar::handle:horizontal:pressed{background:dimgray;}"
               "QScrollBar::sub-line:horizontal,QScrollBar::add-line:horizontal{width:0px;border:none;}"
               "QScrollBar::add-page,QScrollBar::sub-page{background:rgb(38, 43, 48);}")
        .arg(pressedHandleWidth);
}

QString LessonStyles::pictureStripButton(const QString& picture)
{
    // The four numbers cut from top, right, bottom and left. Of a strip 54 pixels wide, the normal
    // state keeps columns 0 to 17, hover 18 to 35 and pressed 36 to 53; arg() fills in all three
    // %1.
    return QStringLiteral("QPushButton{border-image:url(%1) 0 36 0 0;}"
                          "QPushButton:hover{border-image:url(%1) 0 18 0 18;}"
                          "QPushButton:pressed{border-image:url(%1) 0 0 0 36;}")
        .arg(picture);
}

QString LessonStyles::labelColour(const QString& colour)
{
    return QStringLiteral("QLabel{color:%1;background-color:transparent;}").arg(colour);
}

QString LessonStyles::currentLessonLabel()
{
    return labelColour(QStringLiteral("rgb(61 , 189 , 255)"));
}

QString LessonStyles::statusPicture(const QString& textColour, const QString& picture)
{
    // Both values go in with one arg() call, so a percent sign in the colour is not taken for a
    // place marker.
    return QStringLiteral("QLabel{color:%1;background-color:transparent;border-image: url(%2);}").arg(textColour, picture);
}

QPushButton* LessonStyles::pictureButton(const QString& objectName, const QString& styleSheet, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(20, 20);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(styleSheet);
    return button;
}
