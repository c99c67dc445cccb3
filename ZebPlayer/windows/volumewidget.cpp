/*
 * Builds a small panel in code and keeps its number, slider and mute button in step. A new level,
 * dragged or set by the mute button, passes through the slider's valueChanged into one slot, which
 * reports it outward and then refreshes the number, the mute flag and the picture. The mute button
 * therefore just moves the slider and remembers the level to return to.
 */
#include "ZebPlayer/windows/volumewidget.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariant>

#include "ZebPlayer/windows/playerresources.h"

VolumeWidget::VolumeWidget(QWidget* parent)
    : QWidget(parent)
{
    PlayerResources::ensureLoaded();
    buildForm();
    connect(m_verticalSlider, &QSlider::valueChanged, this, &VolumeWidget::slotSliderValueChanged);
    connect(m_pushButton, &QPushButton::clicked, this, &VolumeWidget::on_pushButton_clicked);
    m_verticalSlider->setRange(0, 100);
    // Runs slotSliderValueChanged() through the connection above, which writes 50 into the label.
    // Nobody outside can be connected yet, so an owner has to read this first level from value().
    m_verticalSlider->setValue(50);
    showPicture(QStringLiteral("halfVolume.png"));
    m_muted = false;
    m_savedValue = 0;
    m_mouseInside = false;
}

void VolumeWidget::buildForm()
{
    setObjectName(QStringLiteral("VolumeWidget"));
    setFixedSize(58, 212);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_widgetBottom = new QWidget(this);
    m_widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    m_widgetBottom->setStyleSheet(QStringLiteral(
        "#widget_bottom{background:transparent;}#widget{border-radius:5px;background-color:rgba(0, 0, 0, 189);}"));
    outer->addWidget(m_widgetBottom);

    auto* bottomLayout = new QVBoxLayout(m_widgetBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    m_widget = new QWidget(m_widgetBottom);
    m_widget->setObjectName(QStringLiteral("widget"));
    // Of the fixed height of 212 this leaves 30 for the transparent strip below, so the dark panel
    // ends 30 pixels above the pop-up's bottom edge.
    m_widget->setFixedHeight(182);
    m_widget->setAttribute(Qt::WA_StyledBackground);
    bottomLayout->addWidget(m_widget);
    m_widget2 = new QWidget(m_widgetBottom);
    m_widget2->setObjectName(QStringLiteral("widget_2"));
    m_widget2->setStyleSheet(QStringLiteral("background:transparent;"));
    bottomLayout->addWidget(m_widget2);

    auto* panel = new QVBoxLayout(m_widget);
    panel->setSpacing(10);
    panel->setContentsMargins(10, 10, 10, 15);
    m_labelValue = new QLabel(m_widget);
    m_labelValue->setObjectName(QStringLiteral("label_value"));
    m_labelValue->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
    m_labelValue->setFont(QFont(QStringLiteral("微软雅黑")));
    m_labelValue->setAlignment(Qt::AlignCenter);
    panel->addWidget(m_labelValue);

    m_verticalSlider = new QSlider(Qt::Vertical, m_widget);
    m_verticalSlider->setObjectName(QStringLiteral("verticalSlider"));
    m_verticalSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_verticalSlider->setCursor(Qt::PointingHandCursor);
    m_verticalSlider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical{background:#cbcbcb;width:4px;margin-top:5px;margin-bottom:5px;}"
        "QSlider::handle:vertical{border-image:url(:/source/image/volumeHandle.png);height:32px;"
        "margin:-12px -14px -12px -14px;}"
        "QSlider::add-page:vertical{background:#2DB7FF;width:10px;border-radius:2px;}"
        "QSlider::sub-page:vertical{background:#cbcbcb;width:4px;}"));
    panel->addWidget(m_verticalSlider, 0, Qt::AlignHCenter);

    m_pushButton = new QPushButton(m_widget);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setFixedSize(20, 20);
    m_pushButton->setFlat(true);
    m_pushButton->setCursor(Qt::PointingHandCursor);
    m_pushButton->setFocusPolicy(Qt::NoFocus);
    panel->addWidget(m_pushButton, 0, Qt::AlignHCenter);
}

QString VolumeWidget::pictureFor(int value)
{
    if (value == 0)
        return QStringLiteral("mute.png");
    // The boundary belongs to the lower picture: 50 still gives halfVolume.png, 51 gives
    // littleVolume.png.
    return value <= 50 ? QStringLiteral("halfVolume.png") : QStringLiteral("littleVolume.png");
}

void VolumeWidget::showPicture(const QString& picture)
{
    m_pushButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/source/image/%1);background:transparent;}").arg(picture));
    // Keeps the name readable without taking the style sheet apart.
    m_pushButton->setProperty("picture", picture);
}

int VolumeWidget::value() const
{
    return m_verticalSlider->value();
}

void VolumeWidget::moveToPoint(int x, int y)
{
    // With y 500 and the height 212 the top is 288 and the last row 499.
    setGeometry(x, y - height(), width(), height());
}

bool VolumeWidget::isMouseInside() const
{
    return m_mouseInside;
}

void VolumeWidget::slotShowWidget()
{
    show();
    raise();
}

void VolumeWidget::slotSliderValueChanged(int value)
{
    // Directly connected listeners run before the lines below, so during a drag isMuted() still
    // gives them the previous state.
    emit sigSliderValueChanged(value);
    m_labelValue->setText(QString::number(value));
    m_muted = value == 0;
    showPicture(pictureFor(value));
}

void VolumeWidget::on_pushButton_clicked()
{
    if (!m_muted) {
        m_muted = true;
        // Saved before the slider moves, because afterwards the level is gone. From 70, the first
        // click stores 70 and sets 0, and the second sets 70 again.
        m_savedValue = m_verticalSlider->value();
        m_verticalSlider->setValue(0);
    } else {
        // Zero was reached by dragging and no mute click has stored a level yet, so there is
        // nothing to return to and half volume is used.
        if (m_savedValue == 0)
            m_savedValue = 50;
        m_muted = false;
        m_verticalSlider->setValue(m_savedValue);
    }
}

void VolumeWidget::enterEvent(QEvent* event)
{
    m_mouseInside = true;
    QWidget::enterEvent(event);
}

void VolumeWidget::leaveEvent(QEvent* event)
{
    // Moving onto a child of the pop-up is not leaving it.
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    // The event alone does not settle it, so the real pointer position is compared with the
    // pop-up's rectangle in screen coordinates. While the pointer is still within it the flag
    // stays set and nothing is reported.
    if (!area.contains(QCursor::pos())) {
        m_mouseInside = false;
        emit sigLeaveWidget();
    }
    QWidget::leaveEvent(event);
}
