#include "signalrecorder.h"

#include <QMetaMethod>

SignalRecorder::SignalRecorder(QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        auto spy = std::make_unique<QSignalSpy>(object, method);
        m_byName.insert(QString::fromLatin1(method.name()), spy.get());
        m_spies.push_back(std::move(spy));
    }
}

QStringList SignalRecorder::emitted() const
{
    QStringList names;
    for (auto it = m_byName.begin(); it != m_byName.end(); ++it) {
        if (!it.value()->isEmpty())
            names << it.key();
    }
    names.sort();
    return names;
}

int SignalRecorder::count(const QString& name) const
{
    QSignalSpy* spy = m_byName.value(name);
    return spy ? spy->count() : 0;
}

QVariantList SignalRecorder::args(const QString& name, int n) const
{
    QSignalSpy* spy = m_byName.value(name);
    if (!spy || n < 0 || n >= spy->count())
        return {};
    return spy->at(n);
}

int SignalRecorder::total() const
{
    int sum = 0;
    for (const auto& spy : m_spies)
        sum += spy->count();
    return sum;
}

void SignalRecorder::clear()
{
    for (const auto& spy : m_spies)
        spy->clear();
}
