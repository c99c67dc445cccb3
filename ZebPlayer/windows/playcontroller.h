#pragma once

#include <QWidget>

class PlayStatusBar;
class PlayerSlider;
class QLabel;
class QPushButton;

// The control bar shown in full screen over a video that libvlc draws into a native window: a
// frameless, always-on-top, translucent tool window of its own with the progress slider, the
// times and the play, pause, stop, next, list, download, volume and leave-full-screen buttons.
// It holds no player state beyond the total length: the engine feeds it through the four slots
// and every user action leaves as a signal. Its owner places, shows and hides it.
class PlayController : public QWidget
{
    Q_OBJECT
public:
    explicit PlayController(QWidget* parent = nullptr);

    void setDownloadVisible(bool visible);

    PlayerSlider* slider() const { return m_horizontalSliderVlc; }
    QPushButton* button(const QString& objectName) const;
    QLabel* tipLabel() const { return m_tipLabel; }
    QString currentTimeText() const;
    QString totalTimeText() const;

public slots:
    void slotVideoAllTime(int time);
    void slotPlayCache(int cache);
    void slotPlayCurrentTime(int currentTime);
    void slotStateChanged(int state);
    void slotSliderChanged(int value);
    void slotSliderMoved(int value);
    void slotButtonClicked();

signals:
    void sigVideoChange(int value);
    void sigPlay();
    void sigPause();
    void sigStop(bool flag);
    void sigNextPlay();
    void sigChooseChapter();
    void sigDownMedia();
    void sigVoiceChange(int x, int y);
    void sigHideVolume();
    void sigExitFull();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildForm();
    void resetProgress();
    void moveProgressToEnd();
    void showPlayButton(bool play);
    QString tipFor(QObject* button) const;

    // The form "playcontroller".
    PlayStatusBar* m_widget = nullptr;
    PlayStatusBar* m_widgetController = nullptr;
    QWidget* m_widgetSlider = nullptr;
    PlayerSlider* m_horizontalSliderVlc = nullptr;
    QWidget* m_widgetBottom = nullptr;
    QPushButton* m_pushButtonPlay = nullptr;
    QPushButton* m_pushButtonPause = nullptr;
    QPushButton* m_pushButtonStop = nullptr;
    QPushButton* m_pushButtonNext = nullptr;
    QLabel* m_labelCurrentTime = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_labelTotalTime = nullptr;
    QPushButton* m_pushButtonChoose = nullptr;
    QPushButton* m_pushButtonDown = nullptr;
    QPushButton* m_pushButtonVolume = nullptr;
    QPushButton* m_pushButtonExitFull = nullptr;

    int m_totalTime = 0;
    QLabel* m_tipLabel = nullptr;
};
