/*
 * Stands in for the lesson window by writing commands to the RoutingLog and answering queries from
 * one static state. Nothing is played or loaded, and a command never changes that state: after
 * stopPlaying() the queries still report what the test set. Arguments are written into the entry
 * as text, so a test compares whole strings.
 */
#include "lesson/playerwidget.h"

#include "tests/shell/recording/routinglog.h"

// One state for all instances; a test can fill it before the window exists, and it outlives the
// window.
PlayerWidget::State PlayerWidget::state;

namespace {
// Adds the class name that RoutingLog::callsOf("PlayerWidget") looks for.
void note(const QString& call)
{
    RoutingLog::note(QStringLiteral("PlayerWidget::") + call);
}
}  // namespace

PlayerWidget::PlayerWidget(QWidget* parent, int versionFlag)
    : BaseWindow(parent)
    , m_versionFlag(versionFlag)
{
    hideTitleBar();
}

void PlayerWidget::beginListLoading()
{
    note(QStringLiteral("beginListLoading()"));
}

QString PlayerWidget::currentItemId() const
{
    return state.currentItemId;
}

bool PlayerWidget::hasPlayList() const
{
    return state.hasPlayList;
}

bool PlayerWidget::isCacheList() const
{
    return state.cacheList;
}

bool PlayerWidget::isCatalogueList() const
{
    return state.catalogueList;
}

bool PlayerWidget::isHomeworkList() const
{
    return state.homeworkList;
}

void PlayerWidget::loadTodayList(int notice, const QStringList& ids, bool keepList)
{
    // The bool goes through the integer overload of arg(), so it is logged as 1 or 0: notice 2,
    // ids a and b, keepList true gives "loadTodayList(2,[a|b],1)".
    note(QStringLiteral("loadTodayList(%1,%2,%3)").arg(notice).arg(RoutingLog::list(ids)).arg(keepList));
}

void PlayerWidget::pausePlayer()
{
    note(QStringLiteral("pausePlayer()"));
}

void PlayerWidget::setDownloadButtonVisible(bool visible)
{
    note(QStringLiteral("setDownloadButtonVisible(%1)").arg(visible));
}

void PlayerWidget::slotCloseWidget()
{
    note(QStringLiteral("slotCloseWidget()"));
}

void PlayerWidget::slotCourseListByChapterID(bool ret, QString id, QStringList courseList)
{
    // The last two values go in with a single arg() call, so a percent sign followed by a digit
    // inside the id is not taken for a place marker.
    note(QStringLiteral("slotCourseListByChapterID(%1,%2,%3)").arg(ret).arg(id, RoutingLog::list(courseList)));
}

void PlayerWidget::slotSynchronousTutorCourseList(bool ret, QString id, QList<QMultiHash<QString, QString>> courseList)
{
    // Logs the number of courses instead of their contents; three courses end the entry with
    // ",3)".
    note(QStringLiteral("slotSynchronousTutorCourseList(%1,%2,%3)").arg(ret).arg(id).arg(courseList.size()));
}

void PlayerWidget::slotDownPlayIndex(int index, QStringList list)
{
    note(QStringLiteral("slotDownPlayIndex(%1,%2)").arg(index).arg(RoutingLog::list(list)));
}

void PlayerWidget::slotEnablePlayerLabelVlc()
{
    note(QStringLiteral("slotEnablePlayerLabelVlc()"));
}

void PlayerWidget::slotLogOutWidget()
{
    note(QStringLiteral("slotLogOutWidget()"));
}

void PlayerWidget::slotShowWidget(int index, QStringList list, int type)
{
    note(QStringLiteral("slotShowWidget(%1,%2,%3)").arg(index).arg(RoutingLog::list(list)).arg(type));
}

void PlayerWidget::slotTabButtonClicked(int index)
{
    note(QStringLiteral("slotTabButtonClicked(%1)").arg(index));
}

int PlayerWidget::playerState() const
{
    return state.playerState;
}

void PlayerWidget::stopPlaying(bool clearList)
{
    note(QStringLiteral("stopPlaying(%1)").arg(clearList));
}
