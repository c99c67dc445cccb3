#pragma once

#include <QList>
#include <QObject>
#include <QString>

class obesrverApater;

// The process-wide bus of named notifications. A window subscribes one of its slots under a
// topic; notifying the topic calls every slot subscribed under exactly that name (case-sensitive),
// in the order of the attach calls. Used on the GUI thread only.
class globalObserver : public QObject
{
    Q_OBJECT
public:
    // The bus; made on first call, lives until the process ends.
    static globalObserver* instance();

    // Subscribes `slot` of `receiver` under `topic`. `slot` is the text form the SLOT macro makes.
    // Attaching the same receiver twice makes two subscriptions.
    void attach(const QString& topic, QObject* receiver, const char* slot);
    // Removes the first subscription of `receiver` under `topic`; nothing when there is none.
    void detach(const QString& topic, QObject* receiver);
    // Calls every slot subscribed under `topic`. A slot may attach or detach while it runs: a
    // subscription detached before its turn is skipped, one attached during the walk is called
    // from the next notification on.
    void notify(const QString& topic);

private:
    struct Subscription
    {
        QString topic;
        QObject* receiver = nullptr;  // not owned
        obesrverApater* adapter = nullptr;  // owned
        bool removed = false;
    };

    globalObserver() = default;
    ~globalObserver() override;

    void release(Subscription* subscription);

    QList<Subscription*> m_subscriptions;
    QList<Subscription*> m_retired;  // detached during a walk, freed when the walk ends
    int m_walkDepth = 0;
};
