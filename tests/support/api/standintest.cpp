/*
 * Frames each test function with a scope and credentials of its own. init() sets the scope that
 * apiBase() and run() then use, and cleanup() returns HttpFunc to the guest, because its settings
 * are static and would outlast the test.
 */
#include "tests/support/api/standintest.h"

#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/standin.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtTest>

namespace {
// Applies to each of the two waits in runTaskAgainstStandIn(), so a failing run can take about 60
// s.
const int kRunWaitMs = 30000;
}

StandInTest::StandInTest(const QString& scopePrefix, const QString& device, const User& user)
    : m_scopePrefix(scopePrefix)
    , m_device(device)
    , m_user(user)
{
}

QString StandInTest::apiBase() const
{
    return StandIn::shared().apiBase(m_scope);
}

bool StandInTest::run(TaskPool& pool, int type, const QStringList& args, int requests)
{
    return runTaskAgainstStandIn(pool, m_scope, type, args, requests, kRunWaitMs);
}

bool StandInTest::settle(TaskPool& pool, int ms)
{
    if (!pool.threadPool()->waitForDone(ms))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

void StandInTest::initTestCase()
{
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
}

void StandInTest::init()
{
    // Comes before signing in, which registers the keys under this scope. A new name also keeps
    // earlier tests' requests out of the count run() compares.
    m_scope = StandIn::uniqueScope(m_scopePrefix);
    HttpFunc::setTimeoutForTesting(0);
    if (!m_device.isEmpty())
        HttpFunc::setDevice(m_device);
    if (m_user.uid.isEmpty())
        HttpFunc::setGuestCredentials();
    else
        QVERIFY(signInOnStandIn(m_scope, m_user.uid, m_user.ak, m_user.sk));
}

void StandInTest::cleanup()
{
    HttpFunc::setTimeoutForTesting(0);
    HttpFunc::setGuestCredentials();
}
