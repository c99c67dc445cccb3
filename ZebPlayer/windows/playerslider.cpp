/*
 * Extends the Qt slider with press-to-jump, a time bubble and a two-colour groove. Presses and
 * moves both go through valueAt(), so the value a press jumps to is the time the bubble shows at
 * that spot. The groove colours come from a style sheet that setCacheValue() rebuilds from the
 * slider's current value, so the value has to be set before that call.
 */
#include "ZebPlayer/windows/playerslider.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include "ZebPlayer/windows/playertimetext.h"
#include "ZebPlayer/windows/silderlabel.h"

namespace {
const char kBaseStyle[] =
    "QSlider{border-color:#888888;}"
    "QSlider::groove:horizontal{border:1px solid #999999;height:2px;margin:0px;left:5px;right:5px;}"
    "QSlider::handle:horizontal{border:none;border-image:url(:/source/image/handle.png);width:10px;"
    "margin:-4px -4px -4px -4px;}"
    "QSlider::sub-page:horizontal{background:#2DB7FF;}";

QString addPage(const QString& stops)
{
    return QStringLiteral("QSlider::add-page:horizontal{background:qlineargradient(spread:pad, x1:0, y1:0, "
                          "x2:1, y2:0, %1);}")
        .arg(stops);
}

QString solidAddPage(const QString& color)
{
    return addPage(QStringLiteral("stop:0 %1, stop:1 %1").arg(color));
}
} // namespace

PlayerSlider::PlayerSlider(QWidget* parent)
    : QSlider(parent)
    , m_bubble(new SilderLabel(this))
{
    setMouseTracking(true);
    setOrientation(Qt::Horizontal);
    m_bubble->hide();
}

// Spreads the range over the full widget width and clamps outside it: with a range of 0 to 600 and
// a width of 300, x = 150 gives 300, and a negative x gives the minimum.
int PlayerSlider::valueAt(int x) const
{
    return QStyle::sliderValueFromPosition(minimum(), maximum(), x, width(), false);
}

void PlayerSlider::mousePressEvent(QMouseEvent* event)
{
    const int value = valueAt(event->pos().x());
    setValue(value);
    emit sigValueChanged(value);
    // The handle now stands at the press: the press grabs it, so that a drag can follow (a press
    // beside the handle would page the value on).
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (handle.contains(event->pos())) {
        QSlider::mousePressEvent(event);
        return;
    }
    // Rounding can leave the pointer just off the handle, so the base class gets a copy of the
    // press at the handle's centre; the copy's accepted flag is handed back to the real event.
    QMouseEvent onHandle(event->type(), handle.center(), event->windowPos(), event->screenPos(), event->button(),
                         event->buttons(), event->modifiers());
    QSlider::mousePressEvent(&onHandle);
    event->setAccepted(onHandle.isAccepted());
}

void PlayerSlider::mouseMoveEvent(QMouseEvent* event)
{
    m_bubble->setText(playerBubbleText(valueAt(event->pos().x())));
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    int x = event->globalPos().x() - m_bubble->width() / 2;
    x = std::max(x, topLeft.x());
    x = std::min(x, topLeft.x() + width() - m_bubble->width()); // the right edge wins
    m_bubble->move(x, topLeft.y() - m_bubble->height() - 5);
    QSlider::mouseMoveEvent(event);
}

void PlayerSlider::enterEvent(QEvent* event)
{
    m_bubble->show();
    QSlider::enterEvent(event);
}

void PlayerSlider::leaveEvent(QEvent* event)
{
    m_bubble->hide();
    QSlider::leaveEvent(event);
}

// With a maximum of 100, a value of 40 and a cache of 70, the share is 30 / 60 = 0.5: white up to
// 0.5, grey from 0.50004. The tiny gap between the stops makes a sharp edge instead of a fade.
void PlayerSlider::setCacheValue(int cache, bool reset)
{
    QString page;
    if (reset) {
        page = solidAddPage(QStringLiteral("#888888"));
    } else {
        // The buffered share of the part right of the handle.
        float share = float(cache - value()) / float(maximum() - value());
        if (share >= 1.0f || std::isnan(share)) {
            page = solidAddPage(QStringLiteral("#FFFFFF")); // all buffered, or no part left
        } else {
            share = std::max(share, 0.0f); // buffered only behind the handle: nothing ahead
            const QString white = QString::number(double(share), 'f', 6);
            const QString grey = QString::number(double(std::min(share + 0.00004f, 1.0f)), 'f', 6);
            page = addPage(QStringLiteral("stop:0 #FFFFFF, stop:%1 #FFFFFF, stop:%2 #888888, stop:1 #888888")
                               .arg(white, grey));
        }
    }
    // setStyleSheet() replaces the whole sheet, so the base rules are sent along each time.
    setStyleSheet(QLatin1String(kBaseStyle) + page);
}
