/*
 * Starts a lesson record with zero counts, false flags, empty texts and a curriculum type of -1.
 */
#include "core/store/courserecord.h"

CourseRecord::CourseRecord()
    : courseSeconds(0)
    , learnedSeconds(0)
    , curriculumType(-1)
    , coursewareType(0)
    , zuoyeStatus(false)
    , learned(false)
    , isCourseBuy(false)
    , isFree(false)
    , isVip(false)
    , courseFreeSwitch(false)
{
}

CourseRecord::~CourseRecord() = default;
