/*
 * Draws a translucent rounded box behind a child label, whose size hint reaches the window through
 * the layout.
 */
#include "ZebPlayer/windows/silderlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

SilderLabel::SilderLabel(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Leaves the corners outside the rounded box see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the bubble must not take activation from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    m_label->setStyleSheet(QStringLiteral("QLabel{color:white;background:transparent;}"));
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);
    layout->addWidget(m_label);
}

void SilderLabel::setText(const QString& text)
{
    m_label->setText(text);
    // Without this a shorter text would leave the bubble at its old width; the new size is the
    // text's hint plus 5 pixels on each side.
    adjustSize();
}

QString SilderLabel::text() const
{
    return m_label->text();
}

void SilderLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 189));
    painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 10, 10);
    painter.end();
    QWidget::paintEvent(event);
}
