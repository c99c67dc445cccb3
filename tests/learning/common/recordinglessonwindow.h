#pragma once

#include "learning/lessonwindowlink.h"

#include <QList>

// The lesson window as the cache view meets it: answers what the test set and notes every stop.
class RecordingLessonWindow : public LessonWindowLink
{
public:
    bool cacheList = false;
    int state = 5;
    // The clearList argument of each stopPlaying, in order.
    QList<bool> stops;

    bool isCacheList() const override { return cacheList; }
    int playerState() const override { return state; }
    void stopPlaying(bool clearList) override { stops << clearList; }
};
