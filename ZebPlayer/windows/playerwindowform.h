#pragma once

class GLPlayWidget;
class PlayerSlider;
class PlayStatusBar;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;
class videoplayerwidget;

// The form of the player windows, built in code with the designed object names. Both windows
// share it: ZebPlayer's picture is a videoplayerwidget with a second page that holds the label
// libvlc draws into, and a slider above its windowed control bar; zebOpenGlPlayer's picture is a
// GLPlayWidget. The fields of the other kind stay null.
struct PlayerWindowForm
{
    enum class Kind { Images, OpenGl };

    // Builds the form into the window (which gets the form's size and title).
    void setupUi(QWidget* window, Kind kind);

    QWidget* widgetBottom = nullptr;
    QWidget* widgetTitle = nullptr;
    QLabel* labTitle = nullptr;
    QPushButton* btnMenuMin = nullptr;
    QPushButton* btnMenuMax = nullptr;
    QPushButton* btnMenuClose = nullptr;
    QWidget* containerWidget = nullptr;
    QStackedWidget* stackedWidgetVideo = nullptr; // Images only
    QWidget* widgetVideo = nullptr;
    QWidget* widgetPlay = nullptr;                // the picture
    videoplayerwidget* imagePlay = nullptr;       // widgetPlay of the Images kind
    GLPlayWidget* glPlay = nullptr;               // widgetPlay of the OpenGl kind
    QWidget* widgetPlayLabel = nullptr;           // Images only: the page libvlc draws into
    QLabel* videoPlayLabel = nullptr;             // Images only

    // Laid over the picture.
    QWidget* widgetTop = nullptr;
    QWidget* widgetTransTopBar = nullptr;
    PlayStatusBar* widgetTopStatusBar = nullptr;
    QLabel* labelTransTitleName = nullptr;
    QWidget* widgetPlayTop = nullptr;
    QWidget* widgetPlayMid = nullptr;
    QWidget* widgetReplay = nullptr;
    QPushButton* pushButton = nullptr;            // the replay panel's button
    QLabel* label = nullptr;                      // the replay panel's message
    QPushButton* pushButtonShowList = nullptr;
    QPushButton* pushButtonHideList = nullptr;
    QWidget* widgetPlayBottom = nullptr;
    QWidget* widget2 = nullptr;
    QWidget* widgetLogo = nullptr;
    PlayStatusBar* widgetTransControllBottom = nullptr;
    QWidget* widgetTransSlider = nullptr;
    PlayerSlider* horizontalSlider = nullptr;
    QWidget* widgetTransControll = nullptr;
    QPushButton* pushButtonTransPlay = nullptr;
    QPushButton* pushButtonTransPause = nullptr;
    QPushButton* pushButtonTransStop = nullptr;
    QPushButton* pushButtonTransNext = nullptr;
    QLabel* labelTransCurrentTime = nullptr;
    QLabel* label5 = nullptr;
    QLabel* labelTransTotalTime = nullptr;
    QPushButton* pushButtonTransChoose = nullptr;
    QPushButton* pushButtonTransDown = nullptr;
    QPushButton* pushButtonTransVolum = nullptr;
    QPushButton* pushButtonTransFullScreen = nullptr;

    // The windowed control bar below the picture.
    QWidget* widgetController = nullptr;
    QWidget* widgetSlider = nullptr;              // Images only
    PlayerSlider* horizontalSliderVlc = nullptr;  // Images only
    QPushButton* pushButtonOpen = nullptr;
    QPushButton* pushButtonPlay = nullptr;
    QPushButton* pushButtonPause = nullptr;
    QPushButton* pushButtonStop = nullptr;
    QPushButton* pushButtonNext = nullptr;
    QLabel* labelCurrentTime = nullptr;
    QLabel* label2 = nullptr;
    QLabel* labelTotalTime = nullptr;
    QPushButton* pushButtonChoose = nullptr;
    QPushButton* pushButtonDown = nullptr;
    QPushButton* pushButtonVolume = nullptr;
    QPushButton* pushButtonFullScreen = nullptr;

private:
    void buildTitle(QWidget* parent);
    void buildOverlay(QWidget* picture);
    void buildReplayPanel(QWidget* parent);
    void buildFullScreenBar(QWidget* parent);
    void buildWindowedBar(QWidget* parent, Kind kind);
};
