/*
 * Adds the two scans of the cache map, each holding the map's mutex for the whole walk and
 * skipping null entries.
 */
#include "core/store/guardedmap.h"

namespace {

// "0%" unless 0 < done < total; otherwise the truncated percentage of done in total.
QString progressText(qint64 doneFrames, qint64 totalFrames)
{
    const qint32 done = qint32(doneFrames);
    const qint32 total = qint32(totalFrames);
    if (done < 1 || total < 1 || total <= done)
        return QStringLiteral("0%");
    // The cast drops the fraction: 1 of 3 gives 33%, and 199 of 200 gives 99%.
    const int percent = int(float(done) / float(total) * 100.0);
    return QStringLiteral("%1%").arg(percent);
}

} // namespace

template <>
QList<CacheRecord*> GuardedMap<CacheRecord>::findByIsFree(int value) const
{
    QMutexLocker lock(&m_mutex);
    QList<CacheRecord*> found;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
        if (it.value() && it.value()->getIsFree() == value)
            found.append(it.value());
    }
    // The list holds the map's own pointers, not copies, so an entry dangles once remove or clear
    // deletes its record.
    return found;
}

template <>
QList<QStringList> GuardedMap<CacheRecord>::toStringLists() const
{
    QMutexLocker lock(&m_mutex);
    QList<QStringList> lists;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
        const CacheRecord* r = it.value();
        if (!r)
            continue;
        lists.append({ r->getCourseId(), r->getChapterName(), r->getName(), QString::number(r->getCacheState()),
                       progressText(r->getCacheFrame(), r->getTotalFrame()) });
    }
    return lists;
}
