#pragma once

#include <QImage>

// Paints the pictures of the lesson window's cache-task dialog and its notice: the tick of a
// cached lesson, the "select all" box and the notice's picture. Everything is drawn with
// QPainter; nothing is loaded from files.
class CacheDialogArtwork
{
public:
    // 10 x 10: the tick in the box of a lesson that is cached already.
    static QImage tick();
    // Two frames of 16 x 17 side by side: the "select all" box unticked, then ticked.
    static QImage checkBox();
    // 64 x 64: the notice's picture, a finished download.
    static QImage finished();
};
