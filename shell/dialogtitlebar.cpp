/*
 * Insets a dialog's title bar by 11 pixels on both sides: in a 378-pixel dialog it is 356 wide,
 * from 11 to 367.
 */
#include "shell/dialogtitlebar.h"

#include "shell/framekit/mytitlebar.h"

void placeDialogTitleBar(MyTitleBar* bar, int dialogWidth, int top, const QColor& background, int type)
{
    bar->move(11, top);
    bar->raise();
    bar->setBackgroundColor(background.red(), background.green(), background.blue(), background.alpha());
    bar->setTitleBarType(type);
    bar->setWidthMargin(22);
    bar->setFixedWidth(dialogWidth - 22);
}
