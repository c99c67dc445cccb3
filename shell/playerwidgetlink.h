#pragma once

#include "learning/lessonwindowlink.h"

#include <QObject>

class PlayerWidget;

// Answers the offline cache view's questions for the lesson window and stops it when the cache
// view asks. The learning page does not know the lesson window; the main window, which holds
// both, makes this link a child of the lesson window (so it lives exactly as long as the window
// it answers for) and hands it to the learning page.
class PlayerWidgetLink : public QObject, public LessonWindowLink
{
    Q_OBJECT
public:
    explicit PlayerWidgetLink(PlayerWidget* playerWidget);

    bool isCacheList() const override;
    int playerState() const override;
    void stopPlaying(bool clearList) override;

private:
    PlayerWidget* m_playerWidget;
};
