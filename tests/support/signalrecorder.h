#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

// Watches every signal an object declares (beyond QObject's own) with one QSignalSpy each, so a
// test can ask which signals came, how often, and with what values, and in which order they came
// across all of them. `only`, when given, limits the watch to the signals of those names.
class SignalRecorder
{
public:
    explicit SignalRecorder(QObject* object, const QStringList& only = {});

    // Signal names (without arguments) that were emitted at least once.
    QStringList emitted() const;
    int count(const QString& name) const;
    // The arguments of the n-th emission of a signal.
    QVariantList args(const QString& name, int n = 0) const;
    int total() const;
    void clear();

    // Every emission in the order the signals came: the names, and name and arguments of the
    // i-th (empty when there is no i-th).
    QStringList order() const;
    QString nameAt(int i) const;
    QVariantList argsAt(int i) const;
    // The same, each emission as one text "name(value,value,...)": true or false for a bool,
    // "[a|b]" for a list of texts, the text of any other value.
    QStringList events() const;

private:
    struct Emission
    {
        QString name;
        QVariantList args;
    };
    class OrderedSpy;
    void append(const QString& name, const QVariantList& args);

    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    QHash<QString, QSignalSpy*> m_byName;
    mutable QMutex m_orderMutex;  // spies append on the thread that emits
    QList<Emission> m_order;
};
