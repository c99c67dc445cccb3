// The clock check against a time server inside the test, with the local clock set by the test:
// the tolerance on both sides, the answers that must not count, two answers at once, the NTP era
// roll-over of 2036 and a server name that cannot be looked up.

#include "core/store/storeclock.h"
#include "shell/myntptime.h"
#include "tests/shell/support/ntpresponder.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

namespace {

// 2024-03-01 12:00:00 UTC and the first second past the 2036 roll-over, 2036-02-07 06:28:16 UTC.
const QDateTime kNow(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
const QDateTime kRollOver(QDate(2036, 2, 7), QTime(6, 28, 16), Qt::UTC);

// The NTP seconds (modulo 2^32) of a server whose clock is `behind` seconds behind `local`.
quint32 serverSeconds(const QDateTime& local, qint64 behind)
{
    return quint32(quint64(local.toSecsSinceEpoch() - behind + MyNTPTime::kNtpEpochOffset));
}

}  // namespace

class TestMyNTPTime : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void request();
    void tolerance_data();
    void tolerance();
    void answersThatDoNotCount_data();
    void answersThatDoNotCount();
    void unknownServer();
};

void TestMyNTPTime::cleanup()
{
    StoreClock::setNowForTesting(QDateTime());
}

void TestMyNTPTime::request()
{
    // 1900-01-01 00:00 to 2024-03-01 12:00 wall-clock: 45350 days and 12 hours.
    const QByteArray packet = MyNTPTime::request(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    QCOMPARE(packet.size(), 48);
    QCOMPARE(packet.left(12).toHex(), QByteArray("1b0004fa0001000000010000"));
    QCOMPARE(qFromBigEndian<quint32>(packet.constData() + 40), quint32(45350u * 86400u + 12u * 3600u));
    QCOMPARE(packet.mid(12, 28), QByteArray(28, '\0'));
    QCOMPARE(packet.right(4), QByteArray(4, '\0'));
}

void TestMyNTPTime::tolerance_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<qint64>("ahead");  // how far the local clock is ahead of the server's
    QTest::addColumn<bool>("right");
    QTest::newRow("same time") << kNow << qint64(0) << true;
    QTest::newRow("10799 s ahead") << kNow << qint64(10799) << true;
    QTest::newRow("10799 s behind") << kNow << qint64(-10799) << true;
    QTest::newRow("10800 s ahead") << kNow << qint64(10800) << false;
    QTest::newRow("10800 s behind") << kNow << qint64(-10800) << false;
    QTest::newRow("a year ahead") << kNow << qint64(366 * 86400) << false;
    QTest::newRow("past the 2036 roll-over") << kRollOver.addSecs(100) << qint64(0) << true;
    QTest::newRow("past the roll-over, 10799 s behind") << kRollOver.addSecs(100) << qint64(-10799) << true;
    QTest::newRow("past the roll-over, 10800 s ahead") << kRollOver.addSecs(100) << qint64(10800) << false;
    QTest::newRow("server before the roll-over, clock after it") << kRollOver.addSecs(60) << qint64(120) << true;
}

void TestMyNTPTime::tolerance()
{
    QFETCH(QDateTime, local);
    QFETCH(qint64, ahead);
    QFETCH(bool, right);
    StoreClock::setNowForTesting(local);
    NtpResponder server;
    server.setServerSeconds(serverSeconds(local, ahead));
    MyNTPTime check(QStringLiteral("127.0.0.1"), server.port());
    QSignalSpy status(&check, &MyNTPTime::localTimeStatus);
    QSignalSpy lookupFailed(&check, &MyNTPTime::sigLookupHostFail);
    check.start();
    QVERIFY(status.wait(5000));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.at(0).at(0).toBool(), right);
    QCOMPARE(lookupFailed.size(), 0);
    QCOMPARE(server.requests(), 1);
}

void TestMyNTPTime::answersThatDoNotCount_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::newRow("47 bytes") << int(NtpResponder::ShortThenAnswer);
    QTest::newRow("a client's packet (mode 3)") << int(NtpResponder::ClientModeThenAnswer);
    QTest::newRow("another request's originate stamp") << int(NtpResponder::WrongOriginateThenAnswer);
    QTest::newRow("two answers at once: the last one counts") << int(NtpResponder::TwoAnswers);
}

void TestMyNTPTime::answersThatDoNotCount()
{
    // Each decoy carries a time a day off: had it counted, the clock would be wrong.
    QFETCH(int, behaviour);
    StoreClock::setNowForTesting(kNow);
    NtpResponder server;
    server.setServerSeconds(serverSeconds(kNow, 5));
    server.setBehaviour(NtpResponder::Behaviour(behaviour));
    MyNTPTime check(QStringLiteral("127.0.0.1"), server.port());
    QSignalSpy status(&check, &MyNTPTime::localTimeStatus);
    check.start();
    QVERIFY(status.wait(5000));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.at(0).at(0).toBool(), true);
}

void TestMyNTPTime::unknownServer()
{
    MyNTPTime check(QStringLiteral("velmora-time.invalid"), 123);
    QSignalSpy status(&check, &MyNTPTime::localTimeStatus);
    QSignalSpy lookupFailed(&check, &MyNTPTime::sigLookupHostFail);
    check.start();
    QVERIFY(lookupFailed.wait(10000));
    QCOMPARE(lookupFailed.size(), 1);
    QCOMPARE(status.size(), 0);
}

QTEST_GUILESS_MAIN(TestMyNTPTime)
#include "tst_myntptime.moc"
