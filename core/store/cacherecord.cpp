/*
 * Starts a cache entry as not cached with zeroed numbers, and works out its learning stage from
 * the grade text.
 */
#include "core/store/cacherecord.h"

CacheRecord::CacheRecord()
    : cacheState(CacheNone)
    , cacheFrame(0)
    , totalFrame(0)
    , totalTime(0)
    , curriculumType(0)
    , wareType(0)
    , isFree(0)
    , overTime(0)
{
}

CacheRecord::~CacheRecord() = default;

QString CacheRecord::getLearnStage() const
{
    bool ok = false;
    const int grade = gradeId.toInt(&ok, 10);
    // Empty or non-numeric text stops here, while "12" parses and falls through both ranges.
    if (!ok)
        return QStringLiteral("0");
    if (grade >= 1 && grade <= 6)
        return QStringLiteral("1");
    if (grade >= 7 && grade <= 9)
        return QStringLiteral("2");
    return QStringLiteral("0");
}
