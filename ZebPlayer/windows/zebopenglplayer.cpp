/*
 * Sets up the shared player window for OpenGL drawing: a fixed set of traits goes to the base
 * class, and the engine's RGB and YUV picture signals are led to the form's GL widget.
 */
#include "ZebPlayer/windows/zebopenglplayer.h"

#include "ZebPlayer/glplaywidget.h"

namespace {
PlayerWindow::Traits openGlTraits()
{
    PlayerWindow::Traits traits;
    traits.kind = PlayerWindowForm::Kind::OpenGl;
    traits.progressIntervalMs = 400;
    traits.yuvOutput = true;
    traits.pathFromPlay = false;
    traits.stopClearsPath = false;
    traits.stopButtonsAlways = false;
    return traits;
}
} // namespace

zebOpenGlPlayer::zebOpenGlPlayer(QWidget* parent)
    : PlayerWindow(parent, openGlTraits())
{
    // Called from this body because virtual calls reach this class's overrides only once the base
    // constructor has finished.
    setUpWindow();
}

void zebOpenGlPlayer::connectPictures(PlayerThread* engine)
{
    connect(engine, &PlayerThread::sigOneFrameArrived, m_ui.glPlay,
            qOverload<QImage, bool>(&GLPlayWidget::slotGetOneImage));
    connect(engine, &PlayerThread::sigOneYuvFrameArrived, m_ui.glPlay, &GLPlayWidget::slotGetOneYuvFrame);
}

void zebOpenGlPlayer::relayState(int state)
{
    if (state == this->state())
        emit sigPlayStateChange(PlayerThread::PlayerState(state));
}
