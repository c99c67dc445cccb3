#include "lesson/lessonstyles.h"

QString LessonStyles::darkScrollBars(int pressedHandleWidth)
{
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
