#pragma once

#include <QImage>

#include "ZebPlayer/vlcplayer.h"
#include "ZebPlayer/windows/playerwindow.h"

class GlobalButton;
class PlayController;

// The lesson video window drawn with images. playerType 0 plays on the own engine, whose RGB32
// pictures the form's videoplayerwidget paints; 1 plays on libvlc, which draws into the native
// window of the label videoPlayLabel. libvlc's picture cannot be covered by child widgets, so
// on that engine the controls over the picture are top-level tool windows: the floating control
// bar (full screen), the two list buttons, the hover tip and the volume pop-up.
class ZebPlayer : public PlayerWindow
{
    Q_OBJECT
public:
    ZebPlayer(QWidget* parent, int playerType);
    ~ZebPlayer() override;

    int playerType() const { return m_playerType; }
    VLCPlayer* vlcPlayer() const { return m_vlcPlayer; }
    PlayController* playController() const { return m_controller; }

    int play(const QString& path, qint64 startSec) override;
    int playList(const QStringList& list) override;
    bool stop(bool keepQueue) override;
    bool stopAll() override;
    bool pause() override;
    void seek(qint64 seconds) override;
    int state() const override;
    QWidget* videoWidget() const override;
    void showDownloadButton() override;
    void hideDownloadButton() override;
    void enterFullScreen() override;
    void showReplayPage() override;
    void setCoverImage(const QString& imagePath) override;

    // The own engine's state report (PlayerWindow) beside libvlc's.
    using PlayerWindow::slotStateChanged;

public slots:
    // The video output leaves mouse and key input to the window's own widgets.
    void enablePlayerLabel();
    // Places the floating list buttons at the right edge of the picture again.
    void slotGlobalWidgetRect();

    void slotStateChanged(VLCPlayer::PLAYERSTATE state);
    void slotSetPlayCurrentTime(int seconds);
    void slotSetPlayCache(int cache);
    void slotGetOneImage(QImage img, bool isKeep);
    void slotPlay();
    void slotPause();
    void slotStop();
    void slotControllerVolumeClick(int x, int y);
    void slotHideVolume();
    void slotHideGlobalWdgt();
    void slotVolumValueChanged(int value) override;
    void on_pushButton_fullScreen_clicked() override;
    void on_pushButton_Open_clicked() override;

signals:
    void sigPlayStateChange(int state);
    void sigParentPos();

protected:
    bool usesOwnEngine() const override { return m_playerType == 0; }
    void connectPictures(PlayerThread* engine) override;
    void relayState(int state) override;
    void setUpControls() override;
    VolumeWidget* makeVolumePopup() override;
    QLabel* createTip() override;
    void placeTip(QWidget* button) override;
    void placeVolumePopup(QPushButton* button) override;
    void reactToState(int state) override;
    bool stopForButton() override;
    bool resumePlayback() override;
    void showBlackFrame() override;
    qint64 secondsOfLength(qlonglong length) const override;
    PlayerSlider* sliderInUse() const override;
    void layOutWindowedControls() override;
    void layOutFullScreenControls() override;
    void onPictureDoubleClick() override;
    void hideFullScreenBars() override;

    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool isVlc() const { return m_playerType == 1; }
    void wireVlcPlayer();
    int startPlay(const QString& path, qint64 startSec);
    int startPlayList(const QStringList& list);
    WId labelWindow();
    void afterLibvlcStart();
    void placeController();
    QRect listButtonArea() const;

    const int m_playerType;
    VLCPlayer* m_vlcPlayer = nullptr;
    PlayController* m_controller = nullptr;
};
