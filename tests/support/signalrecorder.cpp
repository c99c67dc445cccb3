/*
 * Records an object's signals through Qt's meta-object data. The constructor attaches one
 * OrderedSpy to each chosen signal; on an emission the spy first stores the arguments itself, then
 * passes name and arguments to append(), which adds them to m_order. Questions about one signal
 * read the spies, questions about order read m_order, and clear() empties both.
 */
#include "tests/support/signalrecorder.h"

#include <QMetaMethod>
#include <QMutexLocker>

// A spy that also hands each emission to the recorder's ordered log.
class SignalRecorder::OrderedSpy : public QSignalSpy
{
public:
    OrderedSpy(SignalRecorder* recorder, QObject* object, const QMetaMethod& method)
        : QSignalSpy(object, method), m_recorder(recorder), m_name(QString::fromLatin1(method.name()))
    {
    }

    // The spy's connection delivers an emission as a meta call, and the base class adds the
    // arguments to its list. Overriding this call lets the log see the emission on the emitting
    // thread, before the emit returns.
    int qt_metacall(QMetaObject::Call call, int methodId, void** a) override
    {
        const int before = count();
        const int result = QSignalSpy::qt_metacall(call, methodId, a);
        // Only a grown list means an emission was stored: going from 2 to 3 makes last() the new
        // one. Other meta calls leave the count alone and are not logged.
        if (count() > before)
            m_recorder->append(m_name, last());
        return result;
    }

private:
    SignalRecorder* m_recorder;
    QString m_name;
};

SignalRecorder::SignalRecorder(QObject* object, const QStringList& only)
{
    const QMetaObject* meta = object->metaObject();
    // Method indexes run from the base class down, so starting past QObject's own skips
    // destroyed() and objectNameChanged() but keeps signals of classes in between.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        const QString name = QString::fromLatin1(method.name());
        if (!only.isEmpty() && !only.contains(name))
            continue;
        auto spy = std::make_unique<OrderedSpy>(this, object, method);
        // m_byName only points at the spy; m_spies owns it and keeps it for the recorder's
        // lifetime.
        m_byName.insert(name, spy.get());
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
    // QHash has no fixed order, so sorting makes the result comparable with a written list.
    names.sort();
    return names;
}

int SignalRecorder::count(const QString& name) const
{
    // A name that is not watched gives a null pointer and counts as 0, so a misspelt name looks
    // like a signal that never came.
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
    QMutexLocker lock(&m_orderMutex);
    m_order.clear();
}

QStringList SignalRecorder::order() const
{
    QMutexLocker lock(&m_orderMutex);
    QStringList names;
    for (const Emission& e : m_order)
        names << e.name;
    return names;
}

QString SignalRecorder::nameAt(int i) const
{
    QMutexLocker lock(&m_orderMutex);
    // value() returns an empty Emission for an index out of range, negative ones included.
    return m_order.value(i).name;
}

QVariantList SignalRecorder::argsAt(int i) const
{
    QMutexLocker lock(&m_orderMutex);
    return m_order.value(i).args;
}

QStringList SignalRecorder::events() const
{
    QMutexLocker lock(&m_orderMutex);
    QStringList texts;
    for (const Emission& e : m_order) {
        QStringList values;
        for (const QVariant& v : e.args) {
            if (v.userType() == QMetaType::Bool)
                values << (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            else if (v.userType() == QMetaType::QStringList)
                values << QLatin1Char('[') + v.toStringList().join(QLatin1Char('|')) + QLatin1Char(']');
            else
                values << v.toString();
        }
        // For example, done with true, the list a and b, and 3 reads "done(true,[a|b],3)".
        texts << e.name + QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return texts;
}

void SignalRecorder::append(const QString& name, const QVariantList& args)
{
    QMutexLocker lock(&m_orderMutex);
    m_order << Emission { name, args };
}
