/*
 * Draws one selectable lesson cell and reports picks by lesson id. Two flags, picked and cached,
 * decide the look, and cached wins over picked. A left press goes through setSelected, which
 * changes the flag, restyles the title and emits the matching signal; setCached ends all picking
 * for the cell. The title's colour and the tick come from showLook, while the frame is painted
 * from the flag in paintEvent, so a change of state needs both showLook and update.
 */
#include "learning/downfileitemwidget.h"

#include "learning/cachedialogresources.h"
#include "shell/framekit/elidetext.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kPickedFrame(61, 189, 255);
// Fits the narrowest part of the layout: a cell 220 wide loses 20 to the outer and 10 to the inner
// margins, which leaves 190 for the label and its indent.
const int kTitleWidth = 180;

} // namespace

DownFileItemWidget::DownFileItemWidget(QWidget* parent)
    : QWidget(parent)
{
    // Comes before the style sheet below, which names its picture by a Qt resource path.
    CacheDialogResources::ensureLoaded();
    buildForm();
    m_checkBox->setStyleSheet(QStringLiteral("QCheckBox::indicator {width: 10px; height: 10px;} "
                                             "QCheckBox::indicator:checked {image: url(:/new/icon/image/duigou.png);}"));
    m_checkBox->hide();
    // The box only displays the cached state; disabled, it cannot be ticked by the pupil.
    m_checkBox->setEnabled(false);
    setMouseTracking(true);
    m_labelTitle->setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    showLook();
}

void DownFileItemWidget::buildForm()
{
    setObjectName(QStringLiteral("DownFileItemWidget"));
    resize(220, 65);
    setMinimumHeight(60);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 5, 10, 5);
    outer->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("widget"));
    // Transparent, because the frame is painted on the cell beneath this child and has to show
    // through.
    m_body->setStyleSheet(QStringLiteral("QWidget#widget{background-color:transparent;}"));
    outer->addWidget(m_body);
    auto* inner = new QVBoxLayout(m_body);
    inner->setContentsMargins(5, 5, 5, 5);
    inner->setSpacing(0);
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 10, 0, 0);
    lines->setSpacing(0);
    m_labelTitle = new QLabel(m_body);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setFont(QFont(QStringLiteral("微软雅黑")));
    m_labelTitle->setIndent(2);
    lines->addWidget(m_labelTitle);
    auto* tickRow = new QWidget(m_body);
    tickRow->setObjectName(QStringLiteral("widget_2"));
    // The row keeps its 10 pixels while the tick is hidden, so the title does not jump when the
    // tick appears.
    tickRow->setFixedHeight(10);
    auto* tickLayout = new QVBoxLayout(tickRow);
    tickLayout->setContentsMargins(2, 0, 0, 0);
    m_checkBox = new QCheckBox(tickRow);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setFixedHeight(10);
    tickLayout->addWidget(m_checkBox);
    lines->addWidget(tickRow);
    inner->addLayout(lines);
}

void DownFileItemWidget::setCourseId(const QString& id)
{
    // Both signals carry this id, so it has to be set before the cell can be picked.
    m_courseId = id;
}

void DownFileItemWidget::setTitle(const QString& title)
{
    m_title = title;
    // Measured with the label's font at this moment; a later font change would need the title set
    // again.
    m_labelTitle->setText(elideText(m_labelTitle->font(), title, kTitleWidth));
    m_labelTitle->setToolTip(title);
    setToolTip(title);
}

void DownFileItemWidget::showLook()
{
    QString style;
    // Tested first, so a cached cell is grey whatever the picked flag says.
    if (m_cached)
        style = QStringLiteral("QLabel{color:rgba(136, 136, 136, 255);background-color:transparent;}");
    else if (m_selected)
        style = QStringLiteral("QLabel{color:rgb(61 , 189 , 255);background-color:transparent;}");
    else
        style = QStringLiteral("QLabel{color:white;background-color:transparent;}");
    m_labelTitle->setStyleSheet(style);
    m_checkBox->setVisible(m_cached);
    m_checkBox->setChecked(m_cached);
}

void DownFileItemWidget::setSelected(bool picked, bool notify)
{
    if (!m_cached) {
        // The flag changes before the signal goes out, so a receiver that asks isSelected()
        // already gets the new state.
        m_selected = picked;
        showLook();
        if (notify) {
            if (picked)
                emit sigItemClicked(m_courseId);
            else
                emit sigItemCancelClicked(m_courseId);
        }
    }
    // showLook restyles only the label and the tick; the frame needs this repaint.
    update();
}

// One way: nothing in this class clears the cached flag, so a lesson that is no longer cached
// needs a new cell. It emits no signal, even if the cell was picked.
void DownFileItemWidget::setCached()
{
    m_selected = false;
    m_cached = true;
    showLook();
    update();
}

void DownFileItemWidget::mousePressEvent(QMouseEvent* event)
{
    // Acts on the press, not the release. Other buttons go on to the base class.
    if (event->button() == Qt::LeftButton) {
        if (!m_cached)
            setSelected(!m_selected, true);
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DownFileItemWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A fully transparent pen stands for "no frame", so both states run through the same drawing
    // code.
    painter.setPen(QPen(m_selected ? kPickedFrame : QColor(0, 0, 0, 0), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than its rectangle in each direction. For a body
    // 200 wide the rectangle is 199 wide and the outline just fills it.
    painter.drawRect(m_body->geometry().adjusted(0, 0, -1, -1));
    // Ended explicitly, so that this painter is no longer active on the widget when the base class
    // handles the event.
    painter.end();
    QWidget::paintEvent(event);
}
