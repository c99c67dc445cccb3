#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ZebPlayer/playerthread.h"
#include "ZebPlayer/windows/clipendwatch.h"
#include "ZebPlayer/windows/playerwindowform.h"

class QLabel;
class QPushButton;
class QTimer;
class VolumeWidget;

// A lesson video window: the one set of operations and signals through which the lesson window
// plays its lessons, whichever window and engine it holds. The two windows, ZebPlayer and
// zebOpenGlPlayer, derive from it; each declares its own play-state signal (sigPlayStateChange,
// with an int on ZebPlayer and a PlayerThread::PlayerState on zebOpenGlPlayer).
//
// This class carries out everything the two windows do alike on the own engine: the engine's
// wiring and lifetime, the progress tick that ends a clip, the times, the replay panel, the cover
// and black pictures, the controls, hover tips, volume pop-up, full-screen layouts and the
// auto-hide of the full-screen bars. ZebPlayer adds the libvlc engine.
//
// Positions, lengths and seek targets are whole seconds. Everything runs on the GUI thread.
class PlayerWindow : public QWidget
{
    Q_OBJECT
public:
    ~PlayerWindow() override;

    // Starts one file from a second (0: from its start). 0 when the engine took the request,
    // -1 when it refused it.
    virtual int play(const QString& path, qint64 startSec);
    // Plays a lesson play list: intro clip, lesson, start second of the lesson (decimal text).
    // -1 for a list of other than three entries (nothing changes) or a refused request, else 0.
    virtual int playList(const QStringList& list);
    virtual bool stop(bool keepQueue);
    virtual bool stopAll();
    virtual bool pause();
    virtual void seek(qint64 seconds);
    // 3 playing, 4 paused, 5 stopped (5 without engine); libvlc reports its own state numbers.
    virtual int state() const;
    QString currentPath() const;
    qint64 currentPosition() const;
    QString title() const;
    void setTitle(const QString& title);
    virtual QWidget* videoWidget() const;
    void setDownloadEnabled(bool enabled);
    virtual void showDownloadButton();
    virtual void hideDownloadButton();
    // Rearrange the window's own controls; the lesson window sizes its window itself.
    virtual void enterFullScreen();
    virtual void exitFullScreen();
    void showReplayWidget(const QString& buttonText, const QString& message);
    void hideReplayWidget();
    bool isReplayWidgetShown(bool anyText) const;
    virtual void showReplayPage();
    // A picture to show while nothing plays (the cover of a sound lesson); empty: a black frame.
    virtual void setCoverImage(const QString& imagePath);
    // Ends the engine's thread and deletes the engine; the next play makes a new one.
    virtual bool shutdownEngine();

    // The free-seek flag sent with every slider move (false: an unlearned homework lesson, whose
    // forward seeks the lesson window restricts). Starts true.
    bool isBehindSeek() const;
    void setBehindSeek(bool behindSeek);
    bool isFullScreenLayout() const;

    // What the window is made of, for the lesson window's overlay and for tests.
    const PlayerWindowForm& form() const { return m_ui; }
    PlayerThread* engine() const { return m_engine; }
    VolumeWidget* volumeWidget() const { return m_volumePopup; }
    QLabel* tipLabel() const { return m_tip; }
    QPushButton* showListButton() const { return m_showListButton; }
    QPushButton* hideListButton() const { return m_hideListButton; }
    qint64 totalLength() const { return m_totalSeconds; }
    bool areFullScreenBarsShown() const { return m_controlsShown; }

public slots:
    virtual void showListWidget();
    virtual void hideListWidget();

    void slotTotalTimeChanged(qlonglong length);
    void slotSliderMoved(int value);
    void slotSliderChanged(int value);
    void slotSliderRelease();
    void slotTimerTimeOut();
    void slotButtonClicked();
    void slotStateChanged(PlayerThread::PlayerState state);
    void slotStartPlay(QString previousPath, QString currentPath);
    void slotSeekPlayFinished();
    void slotShowWidget(int);
    void slotHideBewTimerTimeout();
    virtual void slotVolumValueChanged(int value);
    void slotVolumWidgetHide();

    void on_pushButton_show_list_clicked();
    void on_pushButton_hide_list_clicked();
    void on_pushButton_down_clicked();
    void on_pushButton_trans_down_clicked();
    void on_pushButton_next_clicked();
    void on_pushButton_trans_next_clicked();
    void on_pushButton_choose_clicked();
    void on_pushButton_trans_choose_clicked();
    virtual void on_pushButton_fullScreen_clicked();
    void on_pushButton_trans_fullScreen_clicked();
    void on_pushButton_volume_clicked();
    void on_pushButton_trans_volum_clicked();
    void on_pushButton_clicked();
    void on_btnMenu_Max_clicked();
    void on_btnMenu_Min_clicked();
    void on_btnMenu_Close_clicked();
    virtual void on_pushButton_Open_clicked();

signals:
    void sigPushButtonDownClicked();
    void sigPushButtonfullScreenClicked();
    void sigPushButtonnormalScreenClicked();
    void sigPushButtonChooseClicked();
    void sigPushButtonVolumeClicked();
    void sigPushButtonHideListClicked();
    void sigPushButtonShowListClicked();
    void sigPushButtonNextClicked();
    void sigPushButtonRePlayClicked(QString buttonText);
    void sigPushButtonCloseClicked();
    void sigPlayStart(QString previousPath, QString currentPath);
    void sigPlayFinished(QString path);
    void sigPushButtonPlayClicked();
    void sigPlayWaitLoad(bool waiting);
    void sigStartVideoPlay();
    void sigPlayProgressChange(int value, bool isBehindSeek = true);
    void sigPlayComplet(QString path, int seconds);
    void sigPlayCurrenttime(QString path, qlonglong seconds);
    void sigPlayErrorInfo(int code, QString text);
    void sigMouseDoubleClick();

public:
    // How the two windows differ on the own engine.
    struct Traits
    {
        PlayerWindowForm::Kind kind;
        int progressIntervalMs;   // the progress tick
        bool yuvOutput;           // the engine hands YUV frames (else RGB32 images)
        bool pathFromPlay;        // play() takes the path at once (else from the start report)
        bool stopClearsPath;      // stop() empties the path and zeroes the position
        bool stopButtonsAlways;   // a stop button reports also when nothing plays
    };

protected:
    PlayerWindow(QWidget* parent, const Traits& traits);

    // The rest of construction, run by the derived window's constructor: timers, initial
    // layout, volume pop-up, control wiring, event filter and hover tip, engine.
    void setUpWindow();

    // Hooks of the derived windows.
    virtual bool usesOwnEngine() const { return true; }
    virtual void connectPictures(PlayerThread* engine) = 0;
    virtual void relayState(int state) = 0;
    virtual void setUpControls() {}
    void createVolumePopup();
    virtual VolumeWidget* makeVolumePopup();
    virtual QLabel* createTip();
    virtual void placeTip(QWidget* button);
    virtual void placeVolumePopup(QPushButton* button);
    virtual void reactToState(int state);
    // Stops playback for a stop button; whether something was playing or paused.
    virtual bool stopForButton();
    virtual bool resumePlayback();
    virtual void showBlackFrame();
    virtual qint64 secondsOfLength(qlonglong length) const { return length / 1000000; }
    virtual void layOutWindowedControls();
    virtual void layOutFullScreenControls();
    // Auto-hide: the bars over the picture go after a while without activity in full screen.
    virtual void hideFullScreenBars();
    virtual void onPictureDoubleClick() {}
    virtual bool isPictureArea(QObject* watched) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Shared steps.
    // The picture shown while nothing plays: 1280 x 720, black.
    static QImage blackFrame();
    void resetForStart();
    void noteActivity();
    void restartHideTimer();
    void showPauseButtons(bool playing);
    void setSliderValuesBlocked(qint64 value);
    void setCacheOnSliders(int cache, bool reset);
    void setCurrentTimeText(const QString& text);
    void resetTimeTexts();
    void setListButtonsFor(bool listShown);
    QPushButton* listButtonFor(bool listShown) const;
    virtual PlayerSlider* sliderInUse() const;
    QString tipTextFor(QObject* button) const;
    bool isFullScreenBarButton(QObject* button) const;
    void ensureEngine();
    void wireEngine();
    void openDialogAndPlay();

    PlayerWindowForm m_ui;
    const Traits m_traits;
    PlayerThread* m_engine = nullptr;
    QTimer* m_progressTimer = nullptr;
    QTimer* m_hideTimer = nullptr;
    ClipEndWatch m_endWatch;
    qint64 m_totalSeconds = 0;
    bool m_isFullScreen = false;
    bool m_controlsShown = false;
    QElapsedTimer m_lastActivity;
    bool m_listShown = true;
    VolumeWidget* m_volumePopup = nullptr;
    bool m_volumePopupShown = false;
    QString m_currentPath;
    qint64 m_position = 0;
    bool m_isLocalFile = false;
    QLabel* m_tip = nullptr;
    bool m_isBehindSeek = true;
    QPushButton* m_showListButton = nullptr;
    QPushButton* m_hideListButton = nullptr;
    // The lesson play list handed to the own engine: its intro ends without completing anything.
    QString m_listIntro;
    QString m_listLesson;
    bool m_introPlaying = false;
};
