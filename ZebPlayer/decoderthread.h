#pragma once

#include <QThread>

struct AVFrame;
struct PlaybackState;

// The video half of the own engine, one per file with a video stream: takes packets from the
// video queue, decodes them, holds each picture back until the audio clock (or, without sound,
// the file's own frame timing) has reached it, converts it and sends it through the engine's
// frame signals. It also drives the buffering indication and finishes the video side of seeks.
class DecoderThread : public QThread
{
    Q_OBJECT
public:
    explicit DecoderThread(PlaybackState* state);

protected:
    void run() override;

private:
    PlaybackState* m_state;
};

// Sets the video clock from the frame time (or the frame time from the clock when it is 0) and
// advances the clock by one frame (plus half a frame per repeat). Returns the frame time.
double update_video_clock(PlaybackState* state, const AVFrame* frame, double pts, double frameDelay);
