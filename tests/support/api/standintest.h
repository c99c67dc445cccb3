#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TaskPool;

// Base of the test programs that send the request road's requests to the stand-in.
//
// Each test function gets a scope of its own on the stand-in (scope(), apiBase()), the program's
// device id, the normal request wait, and on both ends either the guest or, when the program names
// one, its own signed-in user. A program that needs more around each test declares its own
// initTestCase()/init()/cleanup() slots and calls these first.
class StandInTest : public QObject
{
    Q_OBJECT
public:
    // The signed-in user of a program; an empty user id stands for the guest.
    struct User
    {
        QString uid;
        QString ak;
        QString sk;
    };

protected:
    // scopePrefix names the program's scopes; an empty device keeps whatever device id is set.
    explicit StandInTest(const QString& scopePrefix, const QString& device = QString(), const User& user = User());

    const QString& scope() const { return m_scope; }
    // The API base URL of this test's scope.
    QString apiBase() const;

    // Adds one task with the scope's API base before args and waits until the stand-in has
    // recorded `requests` requests of the scope and the pool's tasks have ended; then delivers
    // what they queued. True when both happened and exactly `requests` requests came.
    bool run(TaskPool& pool, int type, const QStringList& args, int requests);
    // Waits until every task of the pool has ended (at most ms) and delivers what they queued.
    static bool settle(TaskPool& pool, int ms = 30000);

protected slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    const QString m_scopePrefix;
    const QString m_device;
    const User m_user;
    QString m_scope;
};
