/*
 * Paints all frames once in the constructor, then a timer swaps them in the label, so a tick costs
 * no painting. Twelve frames of 80 ms make one turn in 960 ms. The label is not owned and has to
 * outlive the running timer.
 */
#include "home/waitinganimation.h"

#include <QLabel>
#include <QPainter>
#include <QtMath>

WaitingAnimation::WaitingAnimation(QLabel* label, QObject* parent)
    : QObject(parent)
    , m_label(label)
{
    // The size is read once, so the label needs its final size before this object is built.
    const int size = qMax(label->width(), label->height());
    for (int i = 0; i < kFrames; ++i)
        m_frames.append(frame(i, size));
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, &WaitingAnimation::showNext);
}

QPixmap WaitingAnimation::frame(int index, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre(size / 2.0, size / 2.0);
    const qreal radius = size * 0.36;
    const qreal dot = size * 0.075;
    for (int i = 0; i < kFrames; ++i) {
        // The head of the ring is at dot `index`; the dots behind it fade out.
        const int behind = (index - i + kFrames) % kFrames;
        // Opacity falls evenly from 1.0 at the head to 0.2 at the dot 11 places behind. For index
        // 0, dot 11 is (0 - 11 + 12) % 12 = 1 behind; adding kFrames keeps the remainder from
        // going negative.
        QColor color(47, 179, 255);
        color.setAlphaF(1.0 - 0.8 * behind / (kFrames - 1));
        p.setBrush(color);
        // The quarter turn taken off puts dot 0 at the top.
        const qreal angle = 2 * M_PI * i / kFrames - M_PI / 2;
        const qreal grow = behind == 0 ? 1.25 : 1.0;
        p.drawEllipse(centre + QPointF(radius * qCos(angle), radius * qSin(angle)), dot * grow, dot * grow);
    }
    return pixmap;
}

void WaitingAnimation::start()
{
    m_index = 0;
    m_label->setPixmap(m_frames.at(0));
    m_timer.start();
}

void WaitingAnimation::stop()
{
    m_timer.stop();
}

void WaitingAnimation::showNext()
{
    m_index = (m_index + 1) % kFrames;
    m_label->setPixmap(m_frames.at(m_index));
}
