#pragma once

// What the offline cache view asks of the lesson window: whether the window plays the offline
// cache list and in which state, and to stop. The learning page never includes the lesson window
// (the lesson window builds on the learning page, not the other way round): the main window, which
// holds both, hands the page an object that answers for the lesson window.
class LessonWindowLink
{
public:
    // The player's state while a lesson plays (both engines).
    static constexpr int kPlaying = 3;

    // The play list of the lesson window is the offline cache list.
    virtual bool isCacheList() const = 0;
    // The state of the lesson window's player: 3 playing, 4 paused, 5 stopped.
    virtual int playerState() const = 0;
    // Stops the lesson that plays; with clearList the play list is emptied as well.
    virtual void stopPlaying(bool clearList) = 0;

protected:
    ~LessonWindowLink() = default;
};
