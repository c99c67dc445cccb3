/*
 * Paints the close button's frames by handing one drawing routine and three colours to the strip
 * helper, so the frames differ only in colour.
 */
#include "shell/imagegen/mainwindowartwork.h"

#include "shell/framekit/imagegen/shellartwork.h"

#include <QPainter>
#include <QPen>

QImage MainWindowArtwork::marketClose()
{
    const QList<QColor> states{QColor(255, 255, 255), QColor(47, 179, 255), QColor(0, 120, 215)};
    return ShellArtwork::strip(QSize(32, 32), states, [](QPainter& p, const QColor& c) {
        p.setRenderHint(QPainter::Antialiasing);
        // A dark disc under the ring keeps the cross readable on a light picture.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        // The disc matches the ring's outer edge: radius 13.5 plus half the pen width of 2 is
        // 14.5.
        p.drawEllipse(QPointF(16.0, 16.0), 14.5, 14.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 2.0));
        p.drawEllipse(QPointF(16.0, 16.0), 13.5, 13.5);
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11.0, 11.0), QPointF(21.0, 21.0));
        p.drawLine(QPointF(21.0, 11.0), QPointF(11.0, 21.0));
    });
}
