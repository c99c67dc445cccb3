#pragma once

#include <QImage>

// Paints the player pictures: the button strips of the control bars (four frames side by side,
// as the style sheets slice them), the slider handles, the volume pictures and the logo.
// Everything is drawn with QPainter; nothing is loaded from files.
class PlayerArtwork
{
public:
    // Strips whose first frame is the normal look: normal, hover, pressed, disabled.
    static QImage play();
    static QImage stop();
    // Strips whose last frame is the normal look: disabled, pressed, hover, normal.
    static QImage pause();
    static QImage next();
    static QImage download();
    static QImage volume();
    static QImage fullScreen();
    static QImage exitFullScreen();

    // The progress slider's handle (10 x 10) and the volume slider's (32 x 32).
    static QImage handle();
    static QImage volumeHandle();
    // The mute button: muted, up to half, above half (20 x 20).
    static QImage mute();
    static QImage halfVolume();
    static QImage loudVolume();

    static QImage logo();
    // The hidden title-bar buttons of the player form (one frame each).
    static QImage titleMinimize();
    static QImage titleRestore();
    static QImage titleClose();
};
