#pragma once

#include "core/store/cacherecord.h"
#include "core/store/courserecord.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <utility>

// A map from lesson id to record, ordered by the id text, with a non-recursive mutex of its own.
// It owns the records it holds: an inserted record is deleted by remove or clear; a record whose
// insertion was refused stays with the caller. Every operation holds the mutex for its whole
// length, so no operation of the same map may be called from inside withValue or forEach.
// Used for CourseRecord and CacheRecord; findByIsFree and toStringLists exist for the cache map.
template <typename T>
class GuardedMap
{
public:
    GuardedMap() = default;
    ~GuardedMap() { clear(); }
    GuardedMap(const GuardedMap&) = delete;
    GuardedMap& operator=(const GuardedMap&) = delete;

    // 0 inserted (an empty id is accepted); -1 when the id is present already (map unchanged).
    int insert(const QString& id, T* record)
    {
        QMutexLocker lock(&m_mutex);
        if (m_map.contains(id))
            return -1;
        m_map.insert(id, record);
        return 0;
    }

    // The record, or null. The pointer may only be used while no other thread can remove the
    // record; cache records are read and changed through withValue instead.
    T* value(const QString& id) const
    {
        QMutexLocker lock(&m_mutex);
        return m_map.value(id, nullptr);
    }

    // Takes the record out and deletes it; an absent id changes nothing. Always 0.
    int remove(const QString& id)
    {
        QMutexLocker lock(&m_mutex);
        delete m_map.take(id);
        return 0;
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        qDeleteAll(m_map);
        m_map.clear();
    }

    // Runs fn(record) with the record of the id (null when absent) under the mutex and returns
    // what fn returns. The record pointer must not be kept beyond fn.
    template <typename F>
    auto withValue(const QString& id, F&& fn) -> decltype(fn(static_cast<T*>(nullptr)))
    {
        QMutexLocker lock(&m_mutex);
        return fn(m_map.value(id, nullptr));
    }

    // Runs fn(record) for every record in id order under the mutex.
    template <typename F>
    void forEach(F&& fn)
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_map.begin(); it != m_map.end(); ++it)
            fn(it.value());
    }

    // Cache map: the records whose isFree equals the value, in id order.
    QList<T*> findByIsFree(int value) const;
    // Cache map: per record in id order: courseId, chapterName, name, cacheState, progress text.
    QList<QStringList> toStringLists() const;

private:
    QMap<QString, T*> m_map;
    mutable QMutex m_mutex;
};

template <>
QList<CacheRecord*> GuardedMap<CacheRecord>::findByIsFree(int value) const;
template <>
QList<QStringList> GuardedMap<CacheRecord>::toStringLists() const;
