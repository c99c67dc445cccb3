#pragma once

#include <QString>

class QLabel;
class QPushButton;

// Looks shared by the control bars of the players.

// The image buttons of the players. Each draws one frame of a four-frame strip under
// "/source/image/" through style-sheet border images: one frame each for the normal, hover and
// pressed looks.
enum class StripRole { Play, Pause, Stop, Next, Down, Volume, FullScreen, ExitScreen };

QString stripButtonStyle(StripRole role);

// A 20 x 20 image button without text: pointing-hand cursor, no focus, the strip's looks.
void makeStripButton(QPushButton* button, StripRole role);

// The time labels (72 x 38, bold 10 pt) and the "/" between them (10 x 38, 11 pt).
void makeTimeLabel(QLabel* label);
void makeTimeSlash(QLabel* label);
// The flat "选集" text button (40 x 30).
void makeChooseButton(QPushButton* button);
// The hover tip: a dark rounded 60 x 30 label with centred text, hidden.
void makeTipLabel(QLabel* label);
