#pragma once

#include <QImage>

// Paints the pictures of the learning page, the offline cache and the homework browser: the
// return and close buttons' strips, the empty-list pictures, the membership badge of a lesson row, the cache tile's card and its state
// and delete buttons. Everything is drawn with QPainter; nothing is loaded from files.
class LearningArtwork
{
public:
    // Three frames of 40 x 32 (normal, hover, pressed): a left-pointing chevron, a cross.
    static QImage cacheBack();
    static QImage cacheClose();
    // 280 x 210, shown instead of an empty list: today's lessons, the offline cache, the classes
    // and the homework of the homework browser.
    static QImage todayLearnEmpty();
    static QImage cacheEmpty();
    static QImage classEmpty();
    static QImage workEmpty();
    // 50 x 50: the badge of a lesson that needs a membership.
    static QImage memberBadge();

    // The cache tile: its card (180 x 120) and, 50 x 50 each, the state button's pictures.
    static QImage tileCard();
    static QImage play();
    static QImage pausedNormal();
    static QImage pausedHover();
    static QImage downloadingNormal();
    static QImage downloadingHover();
    static QImage waitingNormal();
    // 30 x 30: the tile's delete button, normal and pressed.
    static QImage tileCloseNormal();
    static QImage tileClosePressed();
};
