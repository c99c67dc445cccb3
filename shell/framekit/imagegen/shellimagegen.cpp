// Build step: paints the pictures of the window frame kit (title-bar strips, tab and search-box
// pictures, logo and photo frame, the dark scroll bars' arrows) and of the start-up windows into the
// resource folder the frame kit compiles in.

#include "shell/framekit/imagegen/picturegenerator.h"
#include "shell/framekit/imagegen/shellartwork.h"
#include "shell/framekit/imagegen/startupartwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The load-failed page's picture (315 x 250): a cloud whose signal is broken off, for the dark
// panels the page is shown on.
QImage loadFailed()
{
    QImage image(315, 250, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A soft shadow under the cloud.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QPointF(157.5, 214.0), 96.0, 9.0);

    QPainterPath cloud;
    cloud.addEllipse(QPointF(112.0, 140.0), 48.0, 44.0);
    cloud.addEllipse(QPointF(165.0, 112.0), 62.0, 60.0);
    cloud.addEllipse(QPointF(216.0, 146.0), 42.0, 38.0);
    cloud.addRoundedRect(QRectF(70.0, 136.0, 186.0, 50.0), 25.0, 25.0);
    cloud.setFillRule(Qt::WindingFill);
    QLinearGradient fill(0, 50, 0, 190);
    fill.setColorAt(0.0, QColor(132, 150, 170));
    fill.setColorAt(1.0, QColor(88, 104, 122));
    p.setBrush(fill);
    p.drawPath(cloud.simplified());

    // The signal: three arcs and a dot, struck through.
    const QPointF base(163.0, 158.0);
    const QColor signal(236, 240, 244);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal r = 16.0 + i * 15.0;
        p.setPen(QPen(signal, 7.0, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(signal);
    p.drawEllipse(base, 6.0, 6.0);
    p.setPen(QPen(QColor(88, 104, 122), 11.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(126.0, 96.0), QPointF(198.0, 164.0));
    p.setPen(QPen(QColor(255, 120, 96), 6.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(126.0, 96.0), QPointF(198.0, 164.0));

    // Drops falling off the cloud.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(45, 183, 255, 200));
    p.drawEllipse(QPointF(112.0, 198.0), 3.5, 5.0);
    p.drawEllipse(QPointF(200.0, 202.0), 3.0, 4.5);
    p.setBrush(QColor(45, 183, 255, 130));
    p.drawEllipse(QPointF(150.0, 206.0), 2.5, 3.5);
    p.end();
    return image;
}

// The arrows of the dark scroll bars of the lesson side panel and the homework browser (10 x 12),
// up or down, in the normal and hover colours.
QImage scrollArrow(bool up, bool hover)
{
    QImage image(10, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(235, 238, 240) : QColor(169, 169, 169));
    QPainterPath tip;
    if (up) {
        tip.moveTo(5.0, 3.5);
        tip.lineTo(8.5, 8.0);
        tip.lineTo(1.5, 8.0);
    } else {
        tip.moveTo(5.0, 8.5);
        tip.lineTo(8.5, 4.0);
        tip.lineTo(1.5, 4.0);
    }
    tip.closeSubpath();
    p.drawPath(tip);
    p.end();
    return image;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::vector<PictureGenerator::Picture> pictures{
        {QStringLiteral("new/icon/titleImage/homemin.png"), &ShellArtwork::minimize},
        {QStringLiteral("new/icon/titleImage/homemax.png"), &ShellArtwork::maximize},
        {QStringLiteral("new/icon/titleImage/homerestore.png"), &ShellArtwork::restore},
        {QStringLiteral("new/icon/titleImage/homeclose.png"), &ShellArtwork::close},
        {QStringLiteral("new/icon/titleImage/webback.png"), &ShellArtwork::back},
        {QStringLiteral("new/icon/titleImage/down.png"), &ShellArtwork::download},
        {QStringLiteral("new/icon/titleImage/update.png"), &ShellArtwork::refresh},
        {QStringLiteral("new/icon/titleImage/lock.png"), &ShellArtwork::lock},
        {QStringLiteral("new/icon/titleImage/unlock.png"), &ShellArtwork::unlock},
        {QStringLiteral("new/icon/titleImage/eyecare.png"), &ShellArtwork::eyeCare},
        {QStringLiteral("new/icon/titleImage/clearcache.png"), &ShellArtwork::clearCache},
        {QStringLiteral("new/icon/titleImage/prepage.png"), &ShellArtwork::previousPage},
        {QStringLiteral("new/icon/titleImage/nextpage.png"), &ShellArtwork::nextPage},
        {QStringLiteral("new/icon/titleImage/logo.png"), &ShellArtwork::logo},
        {QStringLiteral("new/icon/image/defaultphotosquare.png"), &ShellArtwork::defaultPhoto},
        {QStringLiteral("new/icon/image/photoframe.png"), &ShellArtwork::photoFrame},
        {QStringLiteral("new/tabimage/close.png"), &ShellArtwork::tabClose},
        {QStringLiteral("new/image/search.png"), &ShellArtwork::search},
        {QStringLiteral("new/image/shanchu.png"), &ShellArtwork::clearText},
        {QStringLiteral("new/image/delete.png"), &ShellArtwork::deleteRow},
        {QStringLiteral("new/icon/image/timeerror.png"), &StartupArtwork::timeError},
        {QStringLiteral("new/icon/image/lookuperror.png"), &StartupArtwork::lookupError},
        {QStringLiteral("new/icon/image/loginbackground.png"), &StartupArtwork::loginBackground},
        {QStringLiteral("images/loadfailed.png"), &loadFailed},
        // The dark scroll bars' arrows, shared by the lesson and learning areas.
        {QStringLiteral("new/icon/image/top_normal.png"), [] { return scrollArrow(true, false); }},
        {QStringLiteral("new/icon/image/top_hover.png"), [] { return scrollArrow(true, true); }},
        {QStringLiteral("new/icon/image/bottom_normal.png"), [] { return scrollArrow(false, false); }},
        {QStringLiteral("new/icon/image/bottom_hover.png"), [] { return scrollArrow(false, true); }},
    };
    return PictureGenerator::run(argc, argv, pictures);
}
