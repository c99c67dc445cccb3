/*
 * The slots only store the newest picture and request a repaint; scaling waits for paintEvent, so
 * of several pictures arriving between two repaints only the last is drawn.
 */
#include "ZebPlayer/videoplayerwidget.h"

#include <QPainter>

videoplayerwidget::videoplayerwidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void videoplayerwidget::slotGetOneFrame(QImage img, bool isKeep)
{
    m_image = img;
    m_keepSize = isKeep;
    update();
}

void videoplayerwidget::slotGetOneFrame(QImage img)
{
    slotGetOneFrame(img, false);
}

void videoplayerwidget::slotSetTranslateWidget()
{
}

void videoplayerwidget::paintEvent(QPaintEvent* event)
{
    if (m_image.width() > 0) {
        QPainter painter(this);
        QImage shown;
        if (m_keepSize && m_image.width() < width() && m_image.height() < height())
            shown = m_image;
        else
            shown = m_image.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
        // A 640x480 picture in an 800x800 widget is scaled to 800x600 and drawn at (0, 100).
        painter.drawImage(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    }
    QWidget::paintEvent(event);
}
