/*
 * Shows and hides the waiting box, running its animation only between slotShowLoadWidget() and
 * slotHideLoadWidget(). Each showing centres the box on its parent again, so a place chosen with
 * centreIn() lasts only until the next show.
 */
#include "lesson/loadwidget.h"

#include "lesson/lessonresources.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

LoadWidget::LoadWidget(QWidget* parent)
    : QWidget(parent)
{
    LessonResources::ensureLoaded();
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(50, 50);
    m_label = new QLabel;
    m_label->setScaledContents(true);
    // The box alone carries the see-through dark ground.
    m_label->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    m_movie = new QMovie(QStringLiteral(":/new/icon/loadwaitImage/waiting.gif"));
    m_label->setMovie(m_movie);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    centreOnParent();
    // Without this a QWidget subclass does not paint its style sheet's background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget{background-color: rgba(0, 0, 0, 189);border-radius:5px;}"));
}

LoadWidget::~LoadWidget()
{
    // Deleting the label takes it out of the box's children, so it is not deleted twice; the movie
    // has no parent.
    delete m_label;
    delete m_movie;
}

void LoadWidget::centreOnParent()
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    move(parent->width() / 2 - width() / 2, parent->height() / 2 - height() / 2);
}

void LoadWidget::centreIn(int x1, int y1, int x2, int y2)
{
    move((x2 - x1 + 1) / 2 - width() / 2, (y2 - y1 + 1) / 2 - height() / 2);
}

void LoadWidget::slotShowLoadWidget()
{
    show();
    m_movie->start();
    raise();
}

void LoadWidget::slotHideLoadWidget()
{
    hide();
    m_movie->stop();
}

void LoadWidget::showEvent(QShowEvent* event)
{
    centreOnParent();
    QWidget::showEvent(event);
}
