#include "core/bus/globalobserver.h"

#include <QObject>
#include <QScopeGuard>
#include <QStringList>
#include <QtTest>

#include <functional>

namespace {

// A subscriber that writes its name into a shared log whenever its slot runs, then does what the
// test asks of it (detach, attach, ...).
class Listener : public QObject
{
    Q_OBJECT
public:
    Listener(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
    }

    std::function<void()> onNotified;

public slots:
    void sltNotified()
    {
        m_log->append(m_name);
        if (onNotified)
            onNotified();
    }

private:
    QString m_name;
    QStringList* m_log;
};

const QString eyeCare = QStringLiteral("EyeCareTip");
const QString enableVlc = QStringLiteral("EnableVlcPlayer");

}  // namespace

class TestGlobalObserver : public QObject
{
    Q_OBJECT

private slots:
    void notifyCallsTheTopicsSlotsInAttachOrder_data();
    void notifyCallsTheTopicsSlotsInAttachOrder();
    void detachRemovesOneSubscription();
    void detachOfUnknownReceiverOrTopicChangesNothing_data();
    void detachOfUnknownReceiverOrTopicChangesNothing();
    void slotMayDetachOrAttachWhileNotified_data();
    void slotMayDetachOrAttachWhileNotified();
    void destroyedReceiverIsSkipped();
    void receiverOnAnotherThreadIsCalledThere();
};

void TestGlobalObserver::notifyCallsTheTopicsSlotsInAttachOrder_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QStringList>("called");

    QTest::newRow("eye-care") << eyeCare << QStringList { "a", "c", "a2" };
    QTest::newRow("vlc") << enableVlc << QStringList { "b" };
    QTest::newRow("lower case") << eyeCare.toLower() << QStringList {};
    QTest::newRow("upper case") << enableVlc.toUpper() << QStringList {};
    QTest::newRow("unknown") << QStringLiteral("Nobody") << QStringList {};
    QTest::newRow("empty") << QString() << QStringList {};
}

void TestGlobalObserver::notifyCallsTheTopicsSlotsInAttachOrder()
{
    QFETCH(QString, topic);
    QFETCH(QStringList, called);

    QStringList log;
    Listener a("a", &log), b("b", &log), c("c", &log), a2("a2", &log);
    globalObserver* bus = globalObserver::instance();
    bus->attach(eyeCare, &a, SLOT(sltNotified()));
    bus->attach(enableVlc, &b, SLOT(sltNotified()));
    bus->attach(eyeCare, &c, SLOT(sltNotified()));
    bus->attach(eyeCare, &a2, SLOT(sltNotified()));

    bus->notify(topic);
    QCOMPARE(log, called);

    bus->detach(eyeCare, &a);
    bus->detach(enableVlc, &b);
    bus->detach(eyeCare, &c);
    bus->detach(eyeCare, &a2);
    log.clear();
    bus->notify(eyeCare);
    bus->notify(enableVlc);
    QCOMPARE(log, QStringList {});
}

void TestGlobalObserver::detachRemovesOneSubscription()
{
    QStringList log;
    Listener a("a", &log);
    globalObserver* bus = globalObserver::instance();
    bus->attach(eyeCare, &a, SLOT(sltNotified()));
    bus->attach(eyeCare, &a, SLOT(sltNotified()));

    bus->notify(eyeCare);
    QCOMPARE(log, (QStringList { "a", "a" }));

    bus->detach(eyeCare, &a);
    log.clear();
    bus->notify(eyeCare);
    QCOMPARE(log, QStringList { "a" });

    bus->detach(eyeCare, &a);
    log.clear();
    bus->notify(eyeCare);
    QCOMPARE(log, QStringList {});
}

void TestGlobalObserver::detachOfUnknownReceiverOrTopicChangesNothing_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("otherReceiver");

    QTest::newRow("receiver never attached") << eyeCare << true;
    QTest::newRow("topic in lower case") << eyeCare.toLower() << false;
    QTest::newRow("other topic") << enableVlc << false;
}

void TestGlobalObserver::detachOfUnknownReceiverOrTopicChangesNothing()
{
    QFETCH(QString, topic);
    QFETCH(bool, otherReceiver);

    QStringList log;
    Listener a("a", &log), stranger("stranger", &log);
    globalObserver* bus = globalObserver::instance();
    bus->attach(eyeCare, &a, SLOT(sltNotified()));

    bus->detach(topic, otherReceiver ? &stranger : &a);
    bus->notify(eyeCare);
    QCOMPARE(log, QStringList { "a" });

    bus->detach(eyeCare, &a);
}

void TestGlobalObserver::slotMayDetachOrAttachWhileNotified_data()
{
    // Three subscribers a, b, c under one topic; b acts while its slot runs.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("firstWalk");
    QTest::addColumn<QStringList>("secondWalk");

    QTest::newRow("detaches itself") << "detach self" << QStringList { "a", "b", "c" }
                                     << QStringList { "a", "c" };
    QTest::newRow("detaches a later one") << "detach c" << QStringList { "a", "b" }
                                          << QStringList { "a", "b" };
    QTest::newRow("detaches an earlier one") << "detach a" << QStringList { "a", "b", "c" }
                                             << QStringList { "b", "c" };
    QTest::newRow("attaches a new one") << "attach d" << QStringList { "a", "b", "c" }
                                        << QStringList { "a", "b", "c", "d", "d" };
    QTest::newRow("notifies again") << "notify" << QStringList { "a", "b", "c" }
                                    << QStringList { "a", "b", "c" };
}

void TestGlobalObserver::slotMayDetachOrAttachWhileNotified()
{
    QFETCH(QString, action);
    QFETCH(QStringList, firstWalk);
    QFETCH(QStringList, secondWalk);

    QStringList log;
    Listener a("a", &log), b("b", &log), c("c", &log), d("d", &log);
    globalObserver* bus = globalObserver::instance();
    bus->attach(eyeCare, &a, SLOT(sltNotified()));
    bus->attach(eyeCare, &b, SLOT(sltNotified()));
    bus->attach(eyeCare, &c, SLOT(sltNotified()));
    // Leaves the bus empty even when a check fails half-way.
    const auto detachAll = qScopeGuard([&] {
        for (Listener* listener : { &a, &b, &c, &d }) {
            bus->detach(eyeCare, listener);
            bus->detach(eyeCare, listener);
        }
    });

    bool acted = false;
    b.onNotified = [&] {
        if (acted)
            return;
        acted = true;
        if (action == "detach self")
            bus->detach(eyeCare, &b);
        else if (action == "detach c")
            bus->detach(eyeCare, &c);
        else if (action == "detach a")
            bus->detach(eyeCare, &a);
        else if (action == "attach d")
            bus->attach(eyeCare, &d, SLOT(sltNotified()));
        else if (action == "notify")
            bus->notify(enableVlc);  // a walk inside a walk
    };

    bus->notify(eyeCare);
    QCOMPARE(log, firstWalk);

    // The second walk sees the list as the first one left it (d attached twice: once more now).
    if (action == "attach d")
        bus->attach(eyeCare, &d, SLOT(sltNotified()));
    log.clear();
    bus->notify(eyeCare);
    QCOMPARE(log, secondWalk);
}

void TestGlobalObserver::destroyedReceiverIsSkipped()
{
    QStringList log;
    Listener a("a", &log), c("c", &log);
    auto* b = new Listener("b", &log);
    globalObserver* bus = globalObserver::instance();
    bus->attach(eyeCare, &a, SLOT(sltNotified()));
    bus->attach(eyeCare, b, SLOT(sltNotified()));
    bus->attach(eyeCare, &c, SLOT(sltNotified()));
    delete b;

    bus->notify(eyeCare);
    QCOMPARE(log, (QStringList { "a", "c" }));

    bus->detach(eyeCare, &a);
    bus->detach(eyeCare, &c);
}

void TestGlobalObserver::receiverOnAnotherThreadIsCalledThere()
{
    // Automatic connections: a receiver living on another thread runs its slot on that thread.
    QStringList log;
    Listener remote("remote", &log);
    QThread thread;
    remote.moveToThread(&thread);
    QThread* ranOn = nullptr;
    remote.onNotified = [&] { ranOn = QThread::currentThread(); };
    thread.start();

    globalObserver* bus = globalObserver::instance();
    bus->attach(enableVlc, &remote, SLOT(sltNotified()));
    bus->notify(enableVlc);
    QTRY_COMPARE(log, QStringList { "remote" });
    QCOMPARE(ranOn, &thread);

    bus->detach(enableVlc, &remote);
    thread.quit();
    QVERIFY(thread.wait(5000));
}

QTEST_GUILESS_MAIN(TestGlobalObserver)
#include "tst_globalobserver.moc"
