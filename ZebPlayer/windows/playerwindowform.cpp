/*
 * Builds the widget tree of a lesson video window in code and leaves a pointer to each part in the
 * form's members, for the window to wire and rearrange. setupUi is the way in: it stacks a title
 * bar, a black picture area and a control bar, and calls the build helpers, which create their
 * widgets under the given parent and store them in members. The caller then puts the helper's
 * outer widget into its own layout, so a helper has to run before its member is used. The kind
 * decides the picture widget and where the progress sliders lie. No signal is connected here.
 */
#include "ZebPlayer/windows/playerwindowform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ZebPlayer/glplaywidget.h"
#include "ZebPlayer/videoplayerwidget.h"
#include "ZebPlayer/windows/playercontrolstyle.h"
#include "ZebPlayer/windows/playerslider.h"
#include "ZebPlayer/windows/playstatusbar.h"

namespace {
// The parent owns the new widget, so nothing here is deleted by hand. The object name matters
// beyond debugging: the "#name" style sheet rules below match on it, so a renamed widget loses its
// background unless its rule is renamed too.
template <typename T>
T* named(QWidget* parent, const char* objectName)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

// Constructing the layout on the widget installs it there. Qt allows one layout per widget and
// refuses a second, so call column() or row() just once for a given widget. The explicit margins
// and spacing replace the defaults of the platform style, which would leave gaps between the
// stacked parts.
QVBoxLayout* column(QWidget* widget, int margin = 0, int spacing = 0)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// The horizontal counterpart of column(), under the same limit of one layout per widget. Callers
// that need unequal margins set them again on the returned layout.
QHBoxLayout* row(QWidget* widget, int margin = 0, int spacing = 0)
{
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QPushButton* stripButton(QWidget* parent, const char* objectName, StripRole role)
{
    auto* button = named<QPushButton>(parent, objectName);
    makeStripButton(button, role);
    return button;
}

// The fixed height of 10 equals that of the strip each caller puts the slider in, so change both
// together or the slider is cut off or leaves a gap.
PlayerSlider* progressSlider(QWidget* parent, const char* objectName)
{
    auto* slider = named<PlayerSlider>(parent, objectName);
    slider->setFixedHeight(10);
    slider->setCursor(Qt::PointingHandCursor);
    slider->setContextMenuPolicy(Qt::NoContextMenu);
    slider->setCacheValue(0, true);
    return slider;
}

// A control row: transport buttons and times on the left, list, download, volume and screen
// buttons on the right.
struct ControlRow
{
    // Both callers fill this struct by position, in the order of these fields. Eight of the fields
    // are QPushButton pointers, so swapping two of them still compiles and shows only as buttons
    // in the wrong places.
    QPushButton* play;
    QPushButton* pause;
    QPushButton* stop;
    QPushButton* next;
    QLabel* current;
    QLabel* slash;
    QLabel* total;
    QPushButton* choose;
    QPushButton* down;
    QPushButton* volume;
    QPushButton* screen;
};

// Only positions the controls: they must already exist, as children of bar, and bar must not have
// a layout yet. The optional leading button goes to the left of play; the windowed bar uses it for
// its Open button.
void layOutControlRow(QWidget* bar, const ControlRow& controls, QPushButton* leading = nullptr)
{
    auto* layout = row(bar, 0, 20);
    layout->setContentsMargins(30, 0, 30, 0);
    if (leading)
        layout->addWidget(leading);
    // A box layout gives hidden widgets no room, so play and pause can both be in the row and
    // appear to share one place when one of them is hidden.
    for (QPushButton* button : {controls.play, controls.pause, controls.stop, controls.next})
        layout->addWidget(button);
    // The times get a nested layout without spacing, so that current time, slash and total read as
    // one text. Placed directly in the row they would stand 20 pixels apart like the buttons. The
    // outer layout takes ownership of the nested one.
    auto* times = new QHBoxLayout;
    times->setSpacing(0);
    times->addWidget(controls.current);
    times->addWidget(controls.slash);
    times->addWidget(controls.total);
    layout->addLayout(times);
    // The stretch takes all spare width, which holds the first group at the left edge and the
    // second at the right however wide the window is.
    layout->addStretch(1);
    for (QPushButton* button : {controls.choose, controls.down, controls.volume, controls.screen})
        layout->addWidget(button);
}

QLabel* timeLabel(QWidget* parent, const char* objectName)
{
    auto* label = named<QLabel>(parent, objectName);
    makeTimeLabel(label);
    return label;
}

QLabel* timeSlash(QWidget* parent, const char* objectName)
{
    auto* label = named<QLabel>(parent, objectName);
    makeTimeSlash(label);
    return label;
}

QPushButton* chooseButton(QWidget* parent, const char* objectName)
{
    auto* button = named<QPushButton>(parent, objectName);
    makeChooseButton(button);
    return button;
}

// Only the left corners are rounded because the button lies against the right edge of the picture.
// The background alpha of 163 out of 255 makes it about 64% opaque.
QPushButton* listButton(QWidget* parent, const char* objectName, const QString& text)
{
    auto* button = named<QPushButton>(parent, objectName);
    button->setFixedSize(30, 137);
    button->setText(text);
    QFont font(QStringLiteral("黑体"));
    font.setPointSize(16);
    button->setFont(font);
    // Without a focus policy, a click on the button does not take the keyboard focus from the
    // widget that has it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgba(0, 0, 0, 163);border:none;border-top-left-radius:8px;"
        "border-bottom-left-radius:8px;}QPushButton:hover{color:rgb(45, 183, 255);}"));
    return button;
}
} // namespace

// Call once on a window that has no layout yet. Members that belong to the other kind are not
// assigned: the stack, the cover label and the slider of the windowed bar exist for Images only,
// glPlay for the other kind only. Code shared by both kinds should therefore use widgetPlay and
// widgetVideo, which both branches set.
void PlayerWindowForm::setupUi(QWidget* window, Kind kind)
{
    if (kind == Kind::Images) {
        window->setObjectName(QStringLiteral("ZebPlayer"));
        window->resize(842, 597);
        window->setWindowTitle(QStringLiteral("Talvern播放器"));
    } else {
        window->setObjectName(QStringLiteral("zebOpenGlPlayer"));
        window->resize(765, 555);
        window->setWindowTitle(QStringLiteral("Form"));
    }
    window->setMinimumSize(600, 450);
    column(window)->addWidget(widgetBottom = named<QWidget>(window, "widget_bottom"));
    auto* bottomLayout = column(widgetBottom);

    buildTitle(widgetBottom);
    bottomLayout->addWidget(widgetTitle);

    containerWidget = named<QWidget>(widgetBottom, "containerWidget");
    containerWidget->setAttribute(Qt::WA_StyledBackground);
    // The id selector confines the black to this widget. A rule without a selector would also
    // apply to the widgets inside it.
    containerWidget->setStyleSheet(QStringLiteral("#containerWidget{background-color:black;}"));
    bottomLayout->addWidget(containerWidget);
    auto* containerLayout = column(containerWidget);

    if (kind == Kind::Images) {
        // The order of the addWidget calls fixes the page numbers: the picture is page 0, and
        // current at first, and the label is page 1.
        stackedWidgetVideo = named<QStackedWidget>(containerWidget, "stackedWidget_video");
        widgetVideo = named<QWidget>(stackedWidgetVideo, "widget_video");
        imagePlay = named<videoplayerwidget>(widgetVideo, "widget_play");
        widgetPlay = imagePlay;
        column(widgetVideo)->addWidget(widgetPlay);
        stackedWidgetVideo->addWidget(widgetVideo);
        widgetPlayLabel = named<QWidget>(stackedWidgetVideo, "widgetPlayLabel");
        videoPlayLabel = named<QLabel>(widgetPlayLabel, "videoPlayLabel");
        videoPlayLabel->setStyleSheet(QStringLiteral("background-color:black;"));
        videoPlayLabel->setAlignment(Qt::AlignCenter);
        // With the Ignored policy the label's picture has no say in the layout. Otherwise a 1280 x
        // 720 picture, the size of PlayerWindow::blackFrame, would ask for more room than the 842
        // x 597 window has.
        videoPlayLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        column(widgetPlayLabel)->addWidget(videoPlayLabel);
        stackedWidgetVideo->addWidget(widgetPlayLabel);
        containerLayout->addWidget(stackedWidgetVideo);
    } else {
        widgetVideo = named<QWidget>(containerWidget, "widget_video");
        widgetVideo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        glPlay = named<GLPlayWidget>(widgetVideo, "widget_play");
        widgetPlay = glPlay;
        column(widgetVideo)->addWidget(widgetPlay);
        containerLayout->addWidget(widgetVideo);
    }
    if (kind == Kind::Images) {
        widgetPlay->setAttribute(Qt::WA_StyledBackground);
        widgetPlay->setStyleSheet(QStringLiteral("#widget_play{background-color:black;}"));
    }
    // Needs widgetPlay, so it follows the branches above. The overlay is a child of the picture
    // widget and is drawn over it. As built here it belongs to page 0 of the stack in the Images
    // kind, so showing page 1 hides the overlay too.
    buildOverlay(widgetPlay);

    // Unlike the overlay's bar, this one lies below the picture in the container's layout and
    // takes height away from it.
    buildWindowedBar(containerWidget, kind);
    containerLayout->addWidget(widgetController);
}

// Creates the bar and its content but does not place it; setupUi adds widgetTitle to the layout
// afterwards.
void PlayerWindowForm::buildTitle(QWidget* parent)
{
    widgetTitle = named<QWidget>(parent, "widget_title");
    widgetTitle->setFixedHeight(50);
    widgetTitle->setAttribute(Qt::WA_StyledBackground);
    widgetTitle->setStyleSheet(QStringLiteral("#widget_title{background-color:rgb(38, 43, 48);}"));
    auto* layout = row(widgetTitle, 0, 0);
    layout->setContentsMargins(15, 0, 10, 0);
    labTitle = named<QLabel>(widgetTitle, "lab_Title");
    labTitle->setFixedHeight(30);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(10);
    labTitle->setFont(font);
    labTitle->setStyleSheet(QStringLiteral("color:#F0F0F0;background:transparent;"));
    layout->addWidget(labTitle);
    layout->addStretch(1);
    // Reads widgetTitle through this, so it can be called only once that widget exists. The
    // picture is a file name that is appended to the resource folder: "min.png" becomes
    // ":/source/image/MyTitle/min.png". A wrong name is not caught when compiling.
    auto titleButton = [this](const char* objectName, const char* picture) {
        auto* button = named<QPushButton>(widgetTitle, objectName);
        button->setFixedSize(30, 30);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(QIcon(QStringLiteral(":/source/image/MyTitle/") + QLatin1String(picture)));
        return button;
    };
    btnMenuMin = titleButton("btnMenu_Min", "min.png");
    btnMenuMax = titleButton("btnMenu_Max", "restore.png");
    btnMenuClose = titleButton("btnMenu_Close", "close.png");
    for (QPushButton* button : {btnMenuMin, btnMenuMax, btnMenuClose})
        layout->addWidget(button);
}

// Stacks five strips over the picture: title, upper filler, middle, lower filler and full-screen
// bar. The two fillers have equal stretch, which centres the middle strip between the bars. With
// 600 pixels of height, bars of 50 and 60 and a middle strip of 137, 353 remain, about 176 for
// each filler.
void PlayerWindowForm::buildOverlay(QWidget* picture)
{
    widgetTop = named<QWidget>(picture, "widget_top");
    column(picture)->addWidget(widgetTop);
    auto* topLayout = column(widgetTop);

    widgetTransTopBar = named<QWidget>(widgetTop, "widget_trans_topBar");
    widgetTopStatusBar = named<PlayStatusBar>(widgetTransTopBar, "widget_topStatusBar");
    widgetTopStatusBar->setFixedHeight(50);
    column(widgetTransTopBar)->addWidget(widgetTopStatusBar);
    labelTransTitleName = named<QLabel>(widgetTopStatusBar, "label_trans_titleName");
    labelTransTitleName->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
    QFont titleFont(QStringLiteral("Microsoft YaHei"));
    titleFont.setPointSize(11);
    labelTransTitleName->setFont(titleFont);
    labelTransTitleName->setAlignment(Qt::AlignCenter);
    column(widgetTopStatusBar)->addWidget(labelTransTitleName);
    topLayout->addWidget(widgetTransTopBar);

    widgetPlayTop = named<QWidget>(widgetTop, "widget_playTop");
    widgetPlayTop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    topLayout->addWidget(widgetPlayTop, 1);

    widgetPlayMid = named<QWidget>(widgetTop, "widget_playMid");
    // The two stretches centre the replay panel in the width that the list buttons leave, not in
    // the whole picture: one visible button of 30 pixels moves the panel 15 to the left. A hidden
    // list button takes no width.
    auto* midLayout = row(widgetPlayMid);
    midLayout->addStretch(1);
    buildReplayPanel(widgetPlayMid);
    midLayout->addWidget(widgetReplay, 0, Qt::AlignCenter);
    midLayout->addStretch(1);
    pushButtonShowList = listButton(widgetPlayMid, "pushButton_show_list", QStringLiteral("<"));
    pushButtonHideList = listButton(widgetPlayMid, "pushButton_hide_list", QStringLiteral(">"));
    midLayout->addWidget(pushButtonShowList, 0, Qt::AlignRight | Qt::AlignVCenter);
    midLayout->addWidget(pushButtonHideList, 0, Qt::AlignRight | Qt::AlignVCenter);
    topLayout->addWidget(widgetPlayMid);

    widgetPlayBottom = named<QWidget>(widgetTop, "widget_play_bottom");
    widgetPlayBottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* bottomLayout = row(widgetPlayBottom, 10, 10);
    widget2 = named<QWidget>(widgetPlayBottom, "widget_2");
    // An empty widget that takes the spare width and so pushes the logo to the right. With the
    // row's margin of 10 the logo ends 10 pixels from the right and lower edges of the strip.
    bottomLayout->addWidget(widget2, 1);
    widgetLogo = named<QWidget>(widgetPlayBottom, "widget_logo");
    widgetLogo->setFixedSize(138, 36);
    widgetLogo->setAttribute(Qt::WA_StyledBackground);
    widgetLogo->setStyleSheet(QStringLiteral("#widget_logo{border-image:url(:/source/image/logo.png);}"));
    bottomLayout->addWidget(widgetLogo, 0, Qt::AlignRight | Qt::AlignBottom);
    topLayout->addWidget(widgetPlayBottom, 1);

    buildFullScreenBar(widgetTop);
    topLayout->addWidget(widgetTransControllBottom);
}

// Fills the panel and leaves its place to buildOverlay, which centres it in the middle strip.
void PlayerWindowForm::buildReplayPanel(QWidget* parent)
{
    widgetReplay = named<QWidget>(parent, "widget_replay");
    // An explicit minimum takes precedence over the one the panel's layout works out, which is at
    // least 188 wide (the 140 button and a margin of 24 on each side). The surrounding row may
    // therefore squeeze the panel when space is short.
    widgetReplay->setMinimumSize(20, 20);
    widgetReplay->setAttribute(Qt::WA_StyledBackground);
    widgetReplay->setStyleSheet(QStringLiteral("#widget_replay{background-color:black;border-radius:5px;}"));
    auto* layout = column(widgetReplay, 24, 20);
    label = named<QLabel>(widgetReplay, "label");
    QFont labelFont(QStringLiteral("Microsoft YaHei"));
    labelFont.setPointSize(10);
    label->setFont(labelFont);
    label->setStyleSheet(QStringLiteral("color:gray;background:transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("视频已播完，请点击重新播放"));
    layout->addWidget(label);
    pushButton = named<QPushButton>(widgetReplay, "pushButton");
    QFont buttonFont(QStringLiteral("Microsoft YaHei"));
    buttonFont.setPointSize(10);
    pushButton->setFont(buttonFont);
    pushButton->setFixedSize(140, 36);
    pushButton->setCursor(Qt::PointingHandCursor);
    pushButton->setFocusPolicy(Qt::NoFocus);
    pushButton->setText(QStringLiteral("重新播放"));
    // The border radius of 18 is half the fixed height of 36, which gives the button fully round
    // ends. Change the two together.
    pushButton->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background:transparent;border:1px solid rgb(45, 183, 255);border-radius:18px;}"
        "QPushButton:hover{color:rgb(45, 183, 255);}QPushButton:pressed{color:rgb(61, 189, 255);}"));
    layout->addWidget(pushButton, 0, Qt::AlignHCenter);
}

// Its buttons and time labels are separate widgets that mirror those of buildWindowedBar, except
// for Open, which exists only there. A control added to one bar, or a change in what it displays,
// has to be repeated in the other. The height comes to 60: 10 for the slider strip and 50 for the
// buttons.
void PlayerWindowForm::buildFullScreenBar(QWidget* parent)
{
    widgetTransControllBottom = named<PlayStatusBar>(parent, "widget_trans_controll_bottom");
    auto* layout = column(widgetTransControllBottom);
    widgetTransSlider = named<QWidget>(widgetTransControllBottom, "widget_trans_slider");
    widgetTransSlider->setFixedHeight(10);
    // Despite being in the full-screen bar, this is the only progress slider built for the kind
    // without images; the Images kind gets a second one in the windowed bar.
    horizontalSlider = progressSlider(widgetTransSlider, "horizontalSlider");
    row(widgetTransSlider)->addWidget(horizontalSlider);
    layout->addWidget(widgetTransSlider);

    widgetTransControll = named<QWidget>(widgetTransControllBottom, "widget_trans_controll");
    widgetTransControll->setFixedHeight(50);
    widgetTransControll->setAttribute(Qt::WA_StyledBackground);
    widgetTransControll->setStyleSheet(
        QStringLiteral("#widget_trans_controll{background-color:rgba(0, 0, 0, 189);}"));
    QWidget* bar = widgetTransControll;
    pushButtonTransPlay = stripButton(bar, "pushButton_trans_play", StripRole::Play);
    pushButtonTransPause = stripButton(bar, "pushButton_trans_pause", StripRole::Pause);
    pushButtonTransStop = stripButton(bar, "pushButton_trans_stop", StripRole::Stop);
    pushButtonTransNext = stripButton(bar, "pushButton_trans_next", StripRole::Next);
    labelTransCurrentTime = timeLabel(bar, "label_trans_currentTime");
    label5 = timeSlash(bar, "label_5");
    labelTransTotalTime = timeLabel(bar, "label_trans_totalTime");
    pushButtonTransChoose = chooseButton(bar, "pushButton_trans_choose");
    pushButtonTransDown = stripButton(bar, "pushButton_trans_down", StripRole::Down);
    pushButtonTransVolum = stripButton(bar, "pushButton_trans_volum", StripRole::Volume);
    // The screen button has the ExitScreen role here and FullScreen in the windowed bar, since
    // each bar offers the opposite change.
    pushButtonTransFullScreen = stripButton(bar, "pushButton_trans_fullScreen", StripRole::ExitScreen);
    layOutControlRow(bar, {pushButtonTransPlay, pushButtonTransPause, pushButtonTransStop, pushButtonTransNext,
                           labelTransCurrentTime, label5, labelTransTotalTime, pushButtonTransChoose,
                           pushButtonTransDown, pushButtonTransVolum, pushButtonTransFullScreen});
    layout->addWidget(widgetTransControll);
}

// The bar is 50 high, or 60 for the Images kind, where a slider strip of 10 lies above the
// buttons. setupUi adds widgetController to the container afterwards.
void PlayerWindowForm::buildWindowedBar(QWidget* parent, Kind kind)
{
    widgetController = named<QWidget>(parent, "widget_controller");
    widgetController->setMinimumWidth(120);
    widgetController->setAttribute(Qt::WA_StyledBackground);
    widgetController->setStyleSheet(QStringLiteral("#widget_controller{background-color:black;}"));
    QWidget* bar = widgetController;
    if (kind == Kind::Images) {
        // The slider above the buttons, for the picture that libvlc draws (nothing covers it).
        auto* layout = column(widgetController);
        widgetSlider = named<QWidget>(widgetController, "widget_slider");
        widgetSlider->setFixedHeight(10);
        widgetSlider->setAttribute(Qt::WA_TranslucentBackground);
        horizontalSliderVlc = progressSlider(widgetSlider, "horizontalSlider_vlc");
        row(widgetSlider)->addWidget(horizontalSliderVlc);
        layout->addWidget(widgetSlider);
        // From here on bar is a separate child for the buttons, because widgetController already
        // has its column and layOutControlRow installs a row on the widget it is given. In the
        // other kind the buttons go straight into widgetController.
        bar = named<QWidget>(widgetController, "widget_buttons");
        bar->setFixedHeight(50);
        layout->addWidget(bar);
    } else {
        widgetController->setFixedHeight(50);
    }
    pushButtonOpen = named<QPushButton>(bar, "pushButton_Open");
    pushButtonOpen->setFixedSize(40, 30);
    pushButtonOpen->setText(QStringLiteral("Open"));
    pushButtonPlay = stripButton(bar, "pushButton_play", StripRole::Play);
    pushButtonPause = stripButton(bar, "pushButton_pause", StripRole::Pause);
    pushButtonStop = stripButton(bar, "pushButton_stop", StripRole::Stop);
    pushButtonNext = stripButton(bar, "pushButton_next", StripRole::Next);
    labelCurrentTime = timeLabel(bar, "label_currenttime");
    label2 = timeSlash(bar, "label_2");
    labelTotalTime = timeLabel(bar, "label_totaltime");
    pushButtonChoose = chooseButton(bar, "pushButton_choose");
    pushButtonDown = stripButton(bar, "pushButton_down", StripRole::Down);
    pushButtonVolume = stripButton(bar, "pushButton_volume", StripRole::Volume);
    pushButtonFullScreen = stripButton(bar, "pushButton_fullScreen", StripRole::FullScreen);
    layOutControlRow(bar, {pushButtonPlay, pushButtonPause, pushButtonStop, pushButtonNext, labelCurrentTime,
                           label2, labelTotalTime, pushButtonChoose, pushButtonDown, pushButtonVolume,
                           pushButtonFullScreen},
                     pushButtonOpen);
}
