/*
 * Gives the player's buttons and labels their fixed sizes, fonts and style sheets. For an image
 * button, stripOf() names the picture, frame width and frame numbers, insets() turns a frame
 * number into cuts, and stripButtonStyle() joins them into one style sheet that makeStripButton()
 * applies. The other functions each dress one kind of widget and keep no state.
 */
#include "ZebPlayer/windows/playercontrolstyle.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace {
struct Strip
{
    const char* picture;
    int width;   // width of one frame
    int normal;  // frames counted from 1 at the left
    int hover;
    int pressed;
};

// Play and stop strips are drawn normal, hover, pressed, disabled from the left; the others
// the other way round.
Strip stripOf(StripRole role)
{
    switch (role) {
    case StripRole::Play: return {"play.png", 19, 1, 2, 3};
    case StripRole::Pause: return {"pause.png", 17, 4, 3, 2};
    case StripRole::Stop: return {"stop.png", 20, 1, 2, 3};
    case StripRole::Next: return {"next.png", 14, 4, 3, 2};
    case StripRole::Down: return {"down.png", 17, 4, 3, 2};
    case StripRole::Volume: return {"volume.png", 18, 4, 3, 2};
    case StripRole::FullScreen: return {"fullscreen.png", 17, 4, 3, 2};
    case StripRole::ExitScreen: return {"exitscreen.png", 17, 4, 3, 2};
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers can
    // warn when a new role lacks a case.
    return {"play.png", 19, 1, 2, 3};
}

// Border-image insets (top right bottom left) that cut frame n out of the four.
QString insets(int width, int frame)
{
    // Cuts away the frames on either side. With width 19, frame 1 gives "0 57 0 0" and frame 4
    // gives "0 0 0 57"; with width 17, frame 3 gives "0 17 0 34".
    return QStringLiteral("0 %1 0 %2").arg((4 - frame) * width).arg((frame - 1) * width);
}
} // namespace

QString stripButtonStyle(StripRole role)
{
    const Strip strip = stripOf(role);
    const QString url = QStringLiteral(":/source/image/") + QLatin1String(strip.picture);
    // No rule refers to the disabled frame, so a disabled button keeps the normal picture.
    return QStringLiteral("QPushButton{border-image:url(%1) %2;background:transparent;border:none;}"
                          "QPushButton:hover{border-image:url(%1) %3;}"
                          "QPushButton:pressed{border-image:url(%1) %4;}")
        .arg(url, insets(strip.width, strip.normal), insets(strip.width, strip.hover),
             insets(strip.width, strip.pressed));
}

void makeStripButton(QPushButton* button, StripRole role)
{
    // The frame is stretched to this size, so narrower ones, such as the 14 pixels of next.png,
    // come out wider.
    button->setFixedSize(20, 20);
    button->setText(QString());
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(stripButtonStyle(role));
}

namespace {
QFont yaHei(int pointSize, bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
} // namespace

void makeTimeLabel(QLabel* label)
{
    // The fixed width keeps the row from shifting as the digits change.
    label->setFixedSize(72, 38);
    label->setFont(yaHei(10, true));
    label->setStyleSheet(QStringLiteral("color:#F0F0F0;background:transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("00:00:00"));
}

void makeTimeSlash(QLabel* label)
{
    label->setFixedSize(10, 38);
    label->setFont(yaHei(11, false));
    label->setStyleSheet(QStringLiteral("color:#F0F0F0;background:transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("/"));
}

void makeChooseButton(QPushButton* button)
{
    button->setFixedSize(40, 30);
    button->setFlat(true);
    button->setFont(yaHei(10, false));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(QStringLiteral("选集"));
    button->setStyleSheet(QStringLiteral("QPushButton{color:white;background:transparent;border:none;}"
                                         "QPushButton:hover{color:rgb(61, 189, 255);}"
                                         "QPushButton:pressed{color:rgb(61, 189, 255);}"));
}

void makeTipLabel(QLabel* label)
{
    label->setStyleSheet(
        QStringLiteral("QLabel{color:white;background-color:rgba(0,0,0,189);border:none;border-radius:5px;}"));
    // PlayController sets the tip above its controls by this height; more than 30 would push it
    // past the window's top edge.
    label->setFixedSize(60, 30);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    // An explicitly hidden child stays hidden when its parent is shown, so the tip waits for its
    // first use.
    label->hide();
}
