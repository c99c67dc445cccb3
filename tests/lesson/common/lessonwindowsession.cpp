#include "tests/lesson/common/lessonwindowsession.h"

#include "tests/learning/common/learningsession.h"
#include "tests/support/standin.h"

#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

const QString LessonWindowSession::kUser = QStringLiteral("5150");
const QString LessonWindowSession::kHomework = QStringLiteral("5001");
QStringList LessonWindowSession::s_todayIds;
QStringList LessonWindowSession::s_homeworkIds;

namespace {

const int kReplyMs = 20000;

} // namespace

bool LessonWindowSession::start(const QString& appDir, const QString& scope)
{
    if (!LearningSession::start(appDir, scope) || !LearningSession::signIn(scope, kUser))
        return false;
    ContextTask* context = ContextTask::getInstance();
    // Both spies exist before the loads, so an answer that arrives during a call is still counted.
    QSignalSpy today(context, &ContextTask::sigTodayLearnInfo);
    QSignalSpy works(context, &ContextTask::sigClassWorkListInfo);
    ContextTask::loadTodayLearnList(true);
    ContextTask::loadClassWorkList(QStringLiteral("7"), 0, 1, 20);
    // The two replies may come in either order; settling starts only when both are in.
    if (!QTest::qWaitFor([&] { return today.count() > 0 && works.count() > 0; }, kReplyMs) || !LearningSession::settle())
        return false;
    s_todayIds = today.first().at(1).toStringList();
    QSignalSpy details(context, &ContextTask::sigClassWorkDetailListInfo);
    ContextTask::loadClassWorkDetailList(QStringLiteral("S5150"), kHomework);
    if (!QTest::qWaitFor([&] { return details.count() > 0; }, kReplyMs) || !LearningSession::settle())
        return false;
    s_homeworkIds = details.first().at(1).toStringList();
    // The first argument of each signal is its success flag. An empty list fails the start as
    // well, so after true both lists have a first lesson.
    return today.first().first().toBool() && details.first().first().toBool() && !s_todayIds.isEmpty()
        && !s_homeworkIds.isEmpty();
}

bool LessonWindowSession::loadCatalogueList(QStringList* ids)
{
    QSignalSpy list(ContextTask::getInstance(), &ContextTask::sigCourseListByChapterID);
    // The last argument picks the form of the answer: 1 is awaited here as a plain list, 0 in
    // loadCatalogueTree() as chapters on another signal.
    ContextTask::getCourseListByChapterId(QStringLiteral("910401"), QStringLiteral("3104"), QStringLiteral("2"),
                                          QStringLiteral("7"), 1);
    // On a timeout or a failed answer the caller's list is left as it was.
    if (!QTest::qWaitFor([&] { return list.count() > 0; }, kReplyMs) || !list.first().first().toBool())
        return false;
    *ids = list.first().at(2).toStringList();
    return LearningSession::settle();
}

bool LessonWindowSession::loadCatalogueTree(QList<QMultiHash<QString, QString>>* chapters)
{
    QSignalSpy tree(ContextTask::getInstance(), &ContextTask::sigSynchronousTutorCourseList);
    ContextTask::getCourseListByChapterId(QStringLiteral("910401"), QStringLiteral("3104"), QStringLiteral("2"),
                                          QStringLiteral("7"), 0);
    if (!QTest::qWaitFor([&] { return tree.count() > 0; }, kReplyMs) || !tree.first().first().toBool())
        return false;
    *chapters = tree.first().at(2).value<QList<QMultiHash<QString, QString>>>();
    return LearningSession::settle();
}

QList<QJsonObject> LessonWindowSession::requests(const QString& scope, const QString& path, const QString& name,
                                                 const QString& value)
{
    QList<QJsonObject> found;
    for (const QJsonValue& entry : StandIn::shared().requests(scope)) {
        const QJsonObject request = entry.toObject();
        if (request.value("path").toString() != path)
            continue;
        // An empty name switches this filter off, and value is then ignored.
        if (!name.isEmpty() && LearningSession::paramOf(request, name) != value)
            continue;
        found << request;
    }
    return found;
}

qint64 LessonWindowSession::storedTodaySeconds()
{
    return SqliteDb().selectTodayLearnSeconds(StoreClock::todayText(), kUser);
}

qint64 LessonWindowSession::storedPosition(const QString& lessonId)
{
    return SqliteDb().selectCourseLearnedSeconds(lessonId);
}

qint64 LessonWindowSession::todaySeconds()
{
    QSignalSpy answer(ContextTask::getInstance(), &ContextTask::sigTodayTime);
    ContextTask::loadTodayTime();
    // Nothing is waited for, so only an answer emitted during the call counts; -1 means none came,
    // while text that is no number gives 0.
    return answer.isEmpty() ? -1 : answer.first().at(1).toString().toLongLong();
}
