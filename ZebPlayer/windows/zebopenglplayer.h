#pragma once

#include "ZebPlayer/windows/playerwindow.h"

// The lesson video window drawn with OpenGL: always on the own engine, whose YUV420P pictures
// the form's GLPlayWidget draws. Unlike ZebPlayer it takes the current path only from the
// engine's start report, keeps path and position on stop, reports a stop button only when
// something played, and relays a state report only when it is the engine's state at that moment
// (the engine announces Playing before its thread has opened the file).
class zebOpenGlPlayer : public PlayerWindow
{
    Q_OBJECT
public:
    explicit zebOpenGlPlayer(QWidget* parent = nullptr);

signals:
    void sigPlayStateChange(PlayerThread::PlayerState state);

protected:
    void connectPictures(PlayerThread* engine) override;
    void relayState(int state) override;
};
