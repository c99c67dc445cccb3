/*
 * Turns calls to the learning page into RoutingLog entries and does none of the page's work.
 * Queries hand back the static lists and leave no entry, so a test can tell commands from mere
 * reads. Commands go through the local note(), which puts the class name in front.
 */
#include "learning/learnsection.h"

#include "tests/shell/recording/routinglog.h"

// Shared by all instances, so values set by one test stay until they are overwritten.
LearnSection::Lists LearnSection::lists;

namespace {
// The "LearnSection::" prefix is what RoutingLog::callsOf() matches and strips again.
void note(const QString& call)
{
    RoutingLog::note(QStringLiteral("LearnSection::") + call);
}
}  // namespace

LearnSection::LearnSection(QWidget* parent)
    : QWidget(parent)
{
}

QStringList LearnSection::getTodayLearnList() const
{
    return lists.today;
}

QStringList LearnSection::getCacheList() const
{
    return lists.cache;
}

QStringList LearnSection::getClassWorkList() const
{
    return lists.classWork;
}

void LearnSection::restorePage()
{
    note(QStringLiteral("restorePage()"));
}

void LearnSection::setPlayerWidget(PlayerWidget* playerWidget)
{
    // Logs whether a pointer was passed, not which one, so the expected text stays the same from
    // run to run.
    note(QStringLiteral("setPlayerWidget(%1)").arg(playerWidget ? "lesson window" : "none"));
}

void LearnSection::setLessonWindowLink(LessonWindowLink* link)
{
    note(QStringLiteral("setLessonWindowLink(%1)").arg(link ? "lesson window" : "none"));
}

void LearnSection::showCachePage()
{
    note(QStringLiteral("showCachePage()"));
}

void LearnSection::slotButtonCloseClicked()
{
    note(QStringLiteral("slotButtonCloseClicked()"));
}

void LearnSection::slotButtonUpdateClicked()
{
    note(QStringLiteral("slotButtonUpdateClicked()"));
}

void LearnSection::slotDeleteCacheById(QString lessonId)
{
    note(QStringLiteral("slotDeleteCacheById(%1)").arg(lessonId));
}

void LearnSection::slotCacheDownButtonClicked(QStringList lessonIds)
{
    note(QStringLiteral("slotCacheDownButtonClicked(%1)").arg(RoutingLog::list(lessonIds)));
}

void LearnSection::slotStartPlaying()
{
    note(QStringLiteral("slotStartPlaying()"));
}

void LearnSection::slotLogOutWidget()
{
    note(QStringLiteral("slotLogOutWidget()"));
}

void LearnSection::slotShowWidget()
{
    note(QStringLiteral("slotShowWidget()"));
}
