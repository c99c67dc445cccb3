/*
 * Paints a percentage as a ring by stacking a pale disc, a blue sector and a smaller white disc,
 * then writes the number in the middle. setValue stores the percentage and schedules the paint
 * that reads it.
 */
#include "learning/ringsprogressbar.h"

#include <QPainter>

RingsProgressbar::RingsProgressbar(QWidget* parent)
    : QWidget(parent)
{
}

void RingsProgressbar::setValue(int percent)
{
    if (percent == m_value)
        return;
    m_value = percent;
    update();
}

void RingsProgressbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 25 % gives 90 degrees, so the sector starts at 0, three o'clock, and spans back up to
    // twelve. Values below 1 draw no sector.
    m_angle = m_value >= 1 ? m_value * 360 / 100 : 0;
    const int side = qMin(width(), height());
    const QRect outer(0, 0, side, side);
    const QRect inner(5, 5, side - 10, side - 10);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(213, 240, 255));
    painter.drawEllipse(outer);
    // Qt measures angles counter-clockwise from three o'clock in 1/16 degrees: the sector ends
    // at twelve o'clock and grows clockwise.
    painter.setBrush(QColor(45, 183, 255));
    painter.drawPie(outer, (90 - m_angle) * 16, m_angle * 16);
    // Must follow the sector: it covers the middle and leaves a ring 5 pixels wide.
    painter.setBrush(Qt::white);
    painter.drawEllipse(inner);

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(8);
    font.setWeight(25);
    painter.setFont(font);
    painter.setPen(QColor(76, 76, 76));
    painter.drawText(inner, Qt::AlignCenter, QStringLiteral("%1%").arg(m_value));
}
