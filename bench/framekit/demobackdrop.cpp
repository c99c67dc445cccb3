/*
 * Paints a frameless window of the primary screen's size with a diagonal gradient and three soft
 * light spots, drawn in code so that no image file is needed.
 */
#include "bench/framekit/demobackdrop.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

DemoBackdrop::DemoBackdrop(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

void DemoBackdrop::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width(), height());
    sky.setColorAt(0.0, QColor(28, 64, 104));
    sky.setColorAt(0.55, QColor(58, 112, 150));
    sky.setColorAt(1.0, QColor(132, 170, 176));
    painter.fillRect(rect(), sky);
    const QPointF glows[] = {{0.18, 0.22}, {0.82, 0.12}, {0.7, 0.86}};
    for (const QPointF& at : glows) {
        // Positions are fractions of the window, so the picture scales: at 1920x1080 the first
        // spot lies at (345.6, 237.6) with a radius of 672.
        const QPointF centre(at.x() * width(), at.y() * height());
        QRadialGradient glow(centre, width() * 0.35);
        glow.setColorAt(0.0, QColor(255, 255, 255, 46));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.fillRect(rect(), glow);
    }
}
