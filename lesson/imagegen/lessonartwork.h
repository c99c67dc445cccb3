#pragma once

#include <QColor>
#include <QImage>

// Paints the pictures of the course-ware viewer and the lesson side panel: the busy picture of a
// page still being drawn, the side panel's badges, the rows' course-ware button strips, status
// and expand pictures and the frames of the waiting animation.
// Everything is drawn with QPainter; nothing is loaded from files.
class LessonArtwork
{
public:
    // 40 x 40: a ring of dots, the leading one blue, on a transparent ground.
    static QImage busy();

    // Badge-bar pictures: a crown (19 x 16) and a stopwatch (16 x 16), white.
    static QImage exclusive();
    static QImage limitedFree();
    // The member lock of a row's badge (12 x 14).
    static QImage memberLock();

    // Three-frame strips (normal, hover, pressed) of 18 x 18 frames: view and download course-ware.
    static QImage documentStrip();
    static QImage documentDownloadStrip();

    // Tree rows, 20 x 20: lesson not playing, lesson playing, chapter closed, chapter open.
    static QImage treeStop();
    static QImage treePlay();
    static QImage treeExpand();
    static QImage treeCollapse();

    // Frame `index` of `count` of the 50 x 50 waiting animation: a turning ring of dots. GIF keeps
    // one bit of transparency, so edge pixels are blended over the dark panel colour the
    // animation is shown on and the rest of the ground is left fully transparent.
    static QImage waitingFrame(int index, int count);
    static QColor waitingMatte();
};
