#include "tests/learning/common/learningsession.h"

#include "tests/support/standin.h"

#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/util/storagepaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

bool LearningSession::start(const QString& appDir, const QString& scope)
{
    QFile config(QDir(appDir).filePath(QStringLiteral("config.ini")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("[config]\nhost=" + StandIn::shared().apiBase(scope).toUtf8() + "\n");
    // Closing flushes the file, and the application folder is set next, so both are in place
    // before initialize runs.
    config.close();
    StoragePaths::setApplicationDirForTesting(appDir);
    ContextTask::initialize();
    return true;
}

bool LearningSession::settle(int ms)
{
    QThreadPool* pool = ContextTask::taskPoolForTesting()->threadPool();
    // Delivering a reply can post new requests, which the next round waits for. The limit holds
    // per round, so the default of 30000 allows up to 150000 ms in all. After the fifth round the
    // result tells whether work is still running.
    for (int round = 0; round < 5; ++round) {
        if (!pool->waitForDone(ms))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    return pool->activeThreadCount() == 0;
}

bool LearningSession::signIn(const QString& scope, const QString& userId)
{
    const QString ak = QStringLiteral("AK-learning-") + userId;
    const QString sk = QStringLiteral("sk-learning+") + userId;
    if (!StandIn::shared().setCredentials(scope, userId, ak, sk))
        return false;
    // The spy exists before the login is handed over, so a reply that comes at once is not missed.
    QSignalSpy replies(ContextTask::getInstance(), &ContextTask::sigLoginReplay);
    const QJsonObject page { { "ak", ak },
                             { "sk", sk },
                             { "userId", userId.toLongLong() },
                             { "userName", QStringLiteral("pupil-") + userId },
                             { "password", QStringLiteral("pass ") + userId },
                             { "rememberMe", 0 } };
    ContextTask::parseWebLogin(QString::fromUtf8(QJsonDocument(page).toJson()), true);
    if (!QTest::qWaitFor([&] { return replies.count() > 0; }, 20000))
        return false;
    // A refused login returns false straight away, without settling.
    return replies.first().first().toBool() && settle();
}

bool LearningSession::loadLessons()
{
    // Both spies are in place before either request is made, so the replies may come in any order.
    QSignalSpy today(ContextTask::getInstance(), &ContextTask::sigTodayLearnInfo);
    QSignalSpy chapter(ContextTask::getInstance(), &ContextTask::sigSynchronousTutorCourseList);
    ContextTask::loadTodayLearnList(true);
    ContextTask::getCourseListByChapterId(QStringLiteral("C2"), QStringLiteral("3102"), QStringLiteral("1"),
                                          QStringLiteral("7"), 0);
    // The order of the conditions matters: first() needs a recorded signal, which the wait has
    // ensured by then. The result takes today's success flag, while for the chapter the arrival of
    // its reply counts.
    return QTest::qWaitFor([&] { return today.count() > 0 && chapter.count() > 0; }, 20000) && settle()
        && today.first().first().toBool();
}

QList<QJsonObject> LearningSession::requestsTo(const QString& scope, const QString& path, const QString& method)
{
    QList<QJsonObject> found;
    for (const QJsonValue& value : StandIn::shared().requests(scope)) {
        const QJsonObject request = value.toObject();
        if (request.value("path").toString() == path && request.value("method").toString() == method)
            found << request;
    }
    return found;
}

QString LearningSession::paramOf(const QJsonObject& request, const QString& name)
{
    // Parameters are stored as pairs of name and value. The first pair with the name wins, and a
    // missing name gives a null string.
    for (const QJsonValue& pair : request.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}
