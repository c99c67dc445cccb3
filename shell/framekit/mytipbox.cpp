/*
 * Shows a short text on a painted background whose shape depends on the tip type. The constructor
 * places the label and a hidden close button by hand, without a layout, so setTextWidth() has to
 * move and size the parts itself. The type is merely stored; paintEvent() reads it, picks the
 * shape and brings up the close button for the note.
 */
#include "shell/framekit/mytipbox.h"

#include "shell/framekit/shellresources.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>

MyTipBox::MyTipBox(QWidget* parent)
    : QWidget(parent)
{
    ShellResources::ensureLoaded();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Leaves the parts outside the painted shape see-through, such as the area beside the arrow.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(180, 36);

    m_label = new QLabel(this);
    m_label->move(5, 10);
    m_label->setFixedSize(width() - 26, height() - 18);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(8);
    font.setWeight(QFont::Light);
    font.setItalic(false);
    m_label->setFont(font);
    m_label->setText(QStringLiteral("您还未设置提示语内容!"));

    m_closeButton = new QPushButton(this);
    m_closeButton->setFixedSize(12, 12);
    m_closeButton->move(width() - 12 - 10, 14);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/new/icon/titleImage/homeclose.png) 0 48 0 0;}"
        "QPushButton:hover{border-image:url(:/new/icon/titleImage/homeclose.png) 0 32 0 16;}"
        "QPushButton:pressed{border-image:url(:/new/icon/titleImage/homeclose.png) 0 16 0 32;}"));
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &MyTipBox::onButtonCloseClicked);
}

void MyTipBox::setText(const QString& text)
{
    m_label->setText(text);
}

void MyTipBox::setTipType(int type)
{
    // Takes effect at the next repaint. A value other than 0 or 1 paints no background.
    m_tipType = type;
}

void MyTipBox::setTextWidth(int width)
{
    // The box is 26 wider than the label, as in the constructor. A width of 10 becomes 42, which
    // gives a box of 68 with the button at x 46; a width of 200 gives 226 and 204. The box is
    // resized first because the button is placed from its new width.
    const int labelWidth = qMax(width, 42);
    m_label->setFixedWidth(labelWidth);
    setFixedWidth(labelWidth + 26);
    m_closeButton->move(this->width() - m_closeButton->width() - 10, 14);
}

void MyTipBox::onButtonCloseClicked()
{
    // The box is hidden, not destroyed, so its owner can show it again.
    hide();
}

void MyTipBox::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    if (m_tipType == 0) {
        painter.setPen(QColor(168, 168, 168));
        painter.setBrush(Qt::white);
        // The arrow's tip is at (18, 0) and its foot spans x 12 to 24 on the top edge at y 6. In a
        // box of 180 by 36 the body ends at x 163 and y 32.
        const QPolygon bubble({QPoint(18, 0), QPoint(12, 6), QPoint(0, 6), QPoint(0, h - 4), QPoint(w - 17, h - 4),
                               QPoint(w - 17, 6), QPoint(24, 6), QPoint(18, 0)});
        painter.drawPolygon(bubble);
    } else if (m_tipType == 1) {
        m_closeButton->show();
        QLinearGradient fill(0, 0, 0, h);
        fill.setColorAt(0.0, QColor(238, 232, 205));
        fill.setColorAt(0.5, QColor(255, 250, 205));
        fill.setColorAt(1.0, QColor(238, 232, 205));
        painter.setPen(QColor(238, 232, 205));
        painter.setBrush(fill);
        // Ends at w - 1, since an outline at w would fall outside the widget.
        const QPolygon note({QPoint(0, 6), QPoint(0, h - 4), QPoint(w - 1, h - 4), QPoint(w - 1, 6)});
        painter.drawPolygon(note);
    }
    painter.end();
    QWidget::paintEvent(event);
}
