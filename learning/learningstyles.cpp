/*
 * Builds Qt style sheet strings and touches no widget: the caller applies the returned text. The
 * button sheet depends on the picture passed in, while the two list sheets are fixed texts.
 */
#include "learning/learningstyles.h"

QString LearningStyles::stripButton(const QString& picture)
{
    // The four numbers cut pixels from the top, right, bottom and left. On a strip 120 wide, 0 80
    // 0 0 leaves columns 0 to 39, 0 40 0 40 leaves 40 to 79 and 0 0 0 80 leaves 80 to 119. One
    // arg() call fills all three %1 marks.
    return QStringLiteral("QPushButton{border-image:url(%1) 0 80 0 0;}"
                          "QPushButton:hover{border-image:url(%1) 0 40 0 40;}"
                          "QPushButton:pressed{border-image:url(%1) 0 0 0 80;}")
        .arg(picture);
}

QString LearningStyles::darkList()
{
    return QStringLiteral("QListWidget{background:transparent;border:none;}"
                          "QListWidget::item{background:transparent;}"
                          "QScrollBar:vertical{width:10px;background:rgb(38, 43, 48);margin:0;}"
                          "QScrollBar::handle:vertical{background:rgb(86, 92, 99);border-radius:5px;min-height:30px;}"
                          "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                          "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}");
}

QString LearningStyles::arrowList()
{
    // The 12 pixel margins at top and bottom keep the handle out of the space where the arrows are
    // drawn.
    return QStringLiteral(
        "QListWidget{background:transparent;border:none;}"
        "QScrollBar:vertical{width:10px;background:rgb(38, 43, 48);margin:12px 0px 12px 0px;padding:0px;border:none;}"
        "QScrollBar::handle:vertical{background:darkgray;border-radius:4px;min-height:10px;max-height:50px;}"
        "QScrollBar::handle:vertical:hover{background:gray;}"
        "QScrollBar::handle:vertical:pressed{background:dimgray;}"
        "QScrollBar::sub-line:vertical{height:12px;width:10px;subcontrol-position:top;subcontrol-origin:margin;"
        "border-image:url(:/new/icon/image/top_normal.png);}"
        "QScrollBar::sub-line:vertical:hover{border-image:url(:/new/icon/image/top_hover.png);}"
        "QScrollBar::add-line:vertical{height:12px;width:10px;subcontrol-position:bottom;subcontrol-origin:margin;"
        "border-image:url(:/new/icon/image/bottom_normal.png);}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}");
}
