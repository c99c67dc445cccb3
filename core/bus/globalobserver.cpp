/*
 * Each subscription is a record with its own adapter object, whose argument-free signal is
 * connected to the receiver's slot. Notifying a topic walks a snapshot of the records and emits
 * the signal of those that match. The walk depth decides whether detaching frees a record at once
 * or parks it until no walk can still reach it.
 */
#include "core/bus/globalobserver.h"

#include "core/bus/obesrverapater.h"
#include "core/bus/obesrverapaterfactory.h"

#include <utility>

globalObserver* globalObserver::instance()
{
    // Only the pointer is static, so the bus is not destroyed at exit.
    static globalObserver* const bus = new globalObserver;
    return bus;
}

globalObserver::~globalObserver()
{
    for (Subscription* subscription : qAsConst(m_subscriptions))
        release(subscription);
    for (Subscription* subscription : qAsConst(m_retired))
        release(subscription);
}

void globalObserver::attach(const QString& topic, QObject* receiver, const char* slot)
{
    auto* subscription = new Subscription;
    subscription->topic = topic;
    subscription->receiver = receiver;
    subscription->adapter = obesrverApaterFactory::instance()->createApater();
    // Qt drops this connection when the receiver is destroyed; the record itself stays listed
    // until detach.
    QObject::connect(subscription->adapter, SIGNAL(notify()), receiver, slot);
    m_subscriptions.append(subscription);
}

void globalObserver::detach(const QString& topic, QObject* receiver)
{
    for (int i = 0; i < m_subscriptions.size(); ++i) {
        Subscription* subscription = m_subscriptions.at(i);
        if (subscription->receiver != receiver || subscription->topic != topic)
            continue;
        m_subscriptions.removeAt(i);
        if (m_walkDepth > 0) {
            // A notification is walking a copy of the list and may hold this record: cut the
            // connection now, free the record when the walk is over.
            subscription->removed = true;
            subscription->adapter->disconnect();
            m_retired.append(subscription);
        } else {
            release(subscription);
        }
        return;
    }
}

void globalObserver::notify(const QString& topic)
{
    const QList<Subscription*> walk = m_subscriptions;
    ++m_walkDepth;
    for (Subscription* subscription : walk) {
        if (!subscription->removed && subscription->topic == topic)
            emit subscription->adapter->notify();
    }
    // Slots may notify again: depth then goes 1, 2, 1, and the inner call frees nothing, because
    // the outer snapshot may still hold retired records.
    if (--m_walkDepth == 0) {
        const QList<Subscription*> retired = std::exchange(m_retired, {});
        for (Subscription* subscription : retired)
            release(subscription);
    }
}

void globalObserver::release(Subscription* subscription)
{
    delete subscription->adapter;
    delete subscription;
}
