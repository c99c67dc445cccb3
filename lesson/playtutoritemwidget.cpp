/*
 * Builds a lesson row from a one pixel line above a content area and switches its look between
 * playing and stopped. A mouse press and a call from outside take the same path through
 * setPlaying, which restyles the text and the picture and, for playing only, emits sigItemClicked.
 * Other rows are not touched here: a row returns to the stopped look when setPlaying(false) is
 * called on it.
 */
#include "lesson/playtutoritemwidget.h"

#include "lesson/lessonstyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kRowText = QStringLiteral("#D8D8D8");

}  // namespace

PlayTutorItemWidget::PlayTutorItemWidget(int treeIndex, QWidget* parent)
    : LessonRowWidget(parent)
    , m_treeIndex(treeIndex)
{
    setObjectName(QStringLiteral("PlayTutorItemWidget"));
    resize(289, 90);
    // The # selectors match the object names set below, so renaming a widget there silently drops
    // its colours.
    setStyleSheet(QStringLiteral("QWidget{background-color:#464B50;}"
                                 "QLabel{color:#D8D8D8;background-color:transparent;}"
                                 "QWidget#widget_border{background-color:#262B30;}"
                                 "QWidget#widget_content:hover{background-color:#565F73;}"
                                 "QWidget#widget_bottom{background-color:transparent;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* border = new QWidget(this);
    border->setObjectName(QStringLiteral("widget_border"));
    border->setFixedHeight(1);
    layout->addWidget(border);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_content"));
    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(10, 0, 0, 0);

    auto* status = new QWidget(content);
    status->setObjectName(QStringLiteral("widget_label"));
    // The row's sheet gives every QWidget the colour #464B50; this rule lifts that for the box, so
    // the hover colour of widget_content shows behind the picture.
    status->setStyleSheet(QStringLiteral("QWidget#widget_label{background-color:transparent;}"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setSpacing(0);
    statusLayout->setContentsMargins(0, 0, 10, 0);
    m_labelStatus = new QLabel(status);
    m_labelStatus->setObjectName(QStringLiteral("label_status"));
    m_labelStatus->setFixedSize(20, 20);
    m_labelStatus->setStyleSheet(QStringLiteral("border-image: url(:/new/icon/image/treeItem/stop.png);"));
    statusLayout->addWidget(m_labelStatus);
    contentLayout->addWidget(status);
    contentLayout->addWidget(buildLines(content));
    layout->addWidget(content);

    setCursor(Qt::PointingHandCursor);
}

void PlayTutorItemWidget::setDuration(const QString& seconds)
{
    showLength(seconds);
}

void PlayTutorItemWidget::setPlaying(bool playing)
{
    m_playing = playing;
    if (playing) {
        setLineStyle(LessonStyles::currentLessonLabel());
        m_labelStatus->setStyleSheet(LessonStyles::statusPicture(kRowText, QStringLiteral(":/new/icon/image/treeItem/play.png")));
        // Sent on every call with true, even if the row is already playing, so marking a row from
        // code also runs the connected slots.
        emit sigItemClicked(index());
    } else {
        setLineStyle(LessonStyles::labelColour(kRowText));
        m_labelStatus->setStyleSheet(LessonStyles::statusPicture(kRowText, QStringLiteral(":/new/icon/image/treeItem/stop.png")));
    }
    update();
}

void PlayTutorItemWidget::mousePressEvent(QMouseEvent* event)
{
    // A slot of sigItemClicked can run inside setPlaying and delete this row; the pointer is then
    // null and the base handler is skipped.
    const QPointer<PlayTutorItemWidget> alive(this);
    setPlaying(true);
    if (alive)
        LessonRowWidget::mousePressEvent(event);
}
