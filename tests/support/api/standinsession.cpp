/*
 * Couples the client side, HttpFunc's static credentials and a TaskPool, to one scope of the
 * shared StandIn. Sign in before adding a task that needs the user's keys.
 */
#include "tests/support/api/standinsession.h"

#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "tests/support/standin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QtTest>

bool signInOnStandIn(const QString& scope, const QString& uid, const QString& ak, const QString& sk)
{
    if (!StandIn::shared().setCredentials(scope, uid, ak, sk))
        return false;
    HttpFunc::setAk(ak);
    HttpFunc::setSk(sk);
    HttpFunc::setUid(uid);
    return true;
}

bool runTaskAgainstStandIn(TaskPool& pool, const QString& scope, int type, const QStringList& args,
                           int requests, int ms)
{
    pool.addTask(type, QStringList { StandIn::shared().apiBase(scope) } + args);
    QElapsedTimer timer;
    timer.start();
    // qWait() keeps this thread's events running between looks. Too many requests end the loop as
    // well.
    while (StandIn::shared().requests(scope).size() < requests && timer.elapsed() < ms)
        QTest::qWait(20);
    if (!pool.threadPool()->waitForDone(ms))
        return false;
    QCoreApplication::processEvents();  // delivers whatever the task queued
    // Counted afresh once the tasks have ended, so a late extra request still fails: 3 recorded
    // for 2 asked gives false.
    return StandIn::shared().requests(scope).size() == requests;
}
