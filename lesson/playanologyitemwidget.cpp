/*
 * Draws one selectable lesson row on top of the shared row base and reports its selection. A click
 * and setSelected(true) both end in markSelected, which recolours the lines, sets the flag and
 * emits sigItemClicked with the row's index; setSelected(false) only clears the flag and restores
 * the white lines.
 */
#include "lesson/playanologyitemwidget.h"

#include "lesson/lessonstyles.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

PlayAnologyItemWidget::PlayAnologyItemWidget(QWidget* parent)
    : LessonRowWidget(parent)
{
    setObjectName(QStringLiteral("PlayAnologyItemWidget"));
    resize(267, 58);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* body = buildLines(this);
    body->setStyleSheet(QStringLiteral("QWidget#widget_bottom{background-color:transparent;}"));
    layout->addWidget(body);

    const QString white = LessonStyles::labelColour(QStringLiteral("white"));
    setLineStyle(white);
    m_labelDown->setStyleSheet(white);
    m_labelDoc->setStyleSheet(white);
    setCursor(Qt::PointingHandCursor);
}

void PlayAnologyItemWidget::setTime(const QString& seconds)
{
    showLength(seconds);
}

void PlayAnologyItemWidget::markSelected()
{
    setLineStyle(LessonStyles::currentLessonLabel());
    m_selected = true;
    emit sigItemClicked(index());
    update();
}

void PlayAnologyItemWidget::setSelected(bool selected)
{
    // Selecting a row that is already selected reports it again, so a slot on sigItemClicked that
    // selects the same row unconditionally would call itself without end.
    if (selected) {
        markSelected();
        return;
    }
    m_selected = false;
    setLineStyle(LessonStyles::labelColour(QStringLiteral("white")));
    update();
}

void PlayAnologyItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The owner may rebuild its list when told of the click.
    const QPointer<PlayAnologyItemWidget> alive(this);
    markSelected();
    if (alive)
        LessonRowWidget::mouseReleaseEvent(event);
}
