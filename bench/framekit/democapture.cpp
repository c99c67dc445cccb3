/*
 * Takes a picture of the demo in one of two ways: by painting each widget's own rendering onto a
 * canvas, or by reading the screen.
 */
#include "bench/framekit/democapture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

QImage DemoCapture::compose(QWidget* backdrop, const QList<QWidget*>& windows)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage canvas(screen->geometry().size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    if (backdrop)
        painter.drawPixmap(backdrop->geometry().topLeft(), backdrop->grab());
    for (QWidget* window : windows) {
        // Null and hidden entries are skipped; later windows cover earlier ones.
        if (window && window->isVisible())
            painter.drawPixmap(window->geometry().topLeft(), window->grab());
    }
    painter.end();
    return canvas;
}

QImage DemoCapture::screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}
