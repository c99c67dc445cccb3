#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

// Watches every signal an object declares (beyond QObject's own) with one QSignalSpy each, so a
// test can ask which signals came, how often, and with what values.
class SignalRecorder
{
public:
    explicit SignalRecorder(QObject* object);

    // Signal names (without arguments) that were emitted at least once.
    QStringList emitted() const;
    int count(const QString& name) const;
    // The arguments of the n-th emission of a signal.
    QVariantList args(const QString& name, int n = 0) const;
    int total() const;
    void clear();

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    QHash<QString, QSignalSpy*> m_byName;
};
