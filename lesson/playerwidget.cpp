#include "lesson/playerwidget.h"

PlayerWidget::PlayerWidget(QWidget* parent, int versionFlag)
    : BaseWindow(parent)
    , m_versionFlag(versionFlag)
{
    setObjectName(QStringLiteral("PlayerWidget"));
    // Embedded in the main window, below its title bar: no bar of its own.
    hideTitleBar();
}

void PlayerWidget::beginListLoading() {}

QString PlayerWidget::currentItemId() const
{
    return QString();
}

bool PlayerWidget::hasPlayList() const
{
    return false;
}

bool PlayerWidget::isCacheList() const
{
    return false;
}

bool PlayerWidget::isCatalogueList() const
{
    return false;
}

bool PlayerWidget::isHomeworkList() const
{
    return false;
}

void PlayerWidget::loadTodayList(int notice, const QStringList& ids, bool keepList)
{
    Q_UNUSED(notice)
    Q_UNUSED(ids)
    Q_UNUSED(keepList)
}

void PlayerWidget::pausePlayer() {}

void PlayerWidget::setDownloadButtonVisible(bool visible)
{
    Q_UNUSED(visible)
}

void PlayerWidget::slotCloseWidget() {}

void PlayerWidget::slotCourseListByChapterID(bool ret, QString id, QStringList courseList)
{
    Q_UNUSED(ret)
    Q_UNUSED(id)
    Q_UNUSED(courseList)
}

void PlayerWidget::slotSynchronousTutorCourseList(bool ret, QString id,
                                                  QList<QMultiHash<QString, QString>> courseList)
{
    Q_UNUSED(ret)
    Q_UNUSED(id)
    Q_UNUSED(courseList)
}

void PlayerWidget::slotDownPlayIndex(int index, QStringList list)
{
    Q_UNUSED(index)
    Q_UNUSED(list)
}

void PlayerWidget::slotEnablePlayerLabelVlc() {}

void PlayerWidget::slotLogOutWidget() {}

void PlayerWidget::slotShowWidget(int index, QStringList list, int type)
{
    Q_UNUSED(index)
    Q_UNUSED(list)
    Q_UNUSED(type)
}

void PlayerWidget::slotTabButtonClicked(int index)
{
    Q_UNUSED(index)
}

int PlayerWidget::playerState() const
{
    return 5;
}

void PlayerWidget::stopPlaying(bool) {}
