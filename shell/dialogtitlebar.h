#pragma once

#include <QColor>

class MyTitleBar;

// The dialog recipe of the shell's framed dialogs: the title bar at (11, top), raised above the
// dialog's children, with its background colour and layout type, a width margin of 22 and a
// fixed width of the dialog's width minus 22.
void placeDialogTitleBar(MyTitleBar* bar, int dialogWidth, int top, const QColor& background, int type);
