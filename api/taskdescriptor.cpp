/*
 * Maps a task type number to the row that says how the task runs: its name, request method, URL
 * pattern, a number and the Task method that does the work. The table is constant, so lookups
 * share no changing state and need no set-up call. Handlers come back to it for their own row:
 * passwordLogin and getImageCode pass their type to find() and give the row's path to fillUrl,
 * which is handed the values for it. Rows with a null method also have a null path, so code that
 * reads either must allow for tasks such as Logout.
 */
#include "api/taskdescriptor.h"

#include "api/apitypes.h"
#include "api/task.h"

namespace {
// Both texts are shared by the rows as plain pointers. An equal literal elsewhere may have another
// address, so compare the text, not the pointer.
const char* const kGet = "GET";
const char* const kPost = "POST";
}

// Ordered by type; find() indexes it directly.
const TaskDescriptor TaskDescriptor::rows[] = {
    { TaskType::PasswordLogin, "PasswordLogin", kPost, "%1/app/password_login", 5, &Task::passwordLogin },
    { TaskType::GetImageCode, "GetImageCode", kPost, "%1/app/rest/images/imagecode", 2, &Task::getImageCode },
    { TaskType::WebLogin, "WebLogin", nullptr, nullptr, 5, &Task::webLogin },
    { TaskType::Logout, "Logout", nullptr, nullptr, 0, &Task::logout },
    { TaskType::GetCourseUrl, "GetCourseUrl", kGet,
      "%1/app/found/get_url?data_id=%2&grade_id=%3&plate_id=%4&curriculum_type=%5&course_type=%6", 7, &Task::getCourseUrl },
    { TaskType::UpdateTodayLearn, "UpdateTodayLearn", kPost, "%1/app/today_learn/updat_learnTime", 2,
      &Task::updateTodayLearn },
    { TaskType::LoadSevenDayLearn, "LoadSevenDayLearn", kPost, "%1/app/today_learn/get_learnTime", 2,
      &Task::loadSevenDayLearn },
    { TaskType::LoadTodayLearnList, "LoadTodayLearnList", kGet, "%1/app/today_learn/learn_record?uid=%2", 2,
      &Task::loadTodayLearnList },
    { TaskType::LoadGradeKnowledge, "LoadGradeKnowledge", kGet, "%1/app/home/get_grade_knowledge?learn_stage=%2", 3,
      &Task::loadGradeKnowledge },
    { TaskType::DeleteTodayLearnCourse, "DeleteTodayLearnCourse", kPost, "%1/app/today_learn/delete_course", 2,
      &Task::deleteTodayLearnCourse },
    { TaskType::SaveCacheInfo, "SaveCacheInfo", nullptr, nullptr, 1, &Task::saveCacheInfo },
    { TaskType::DealCacheDownFinished, "DealCacheDownFinished", nullptr, nullptr, 1, &Task::dealCacheDownFinished },
    { TaskType::LoadTodayTime, "LoadTodayTime", nullptr, nullptr, 2, &Task::loadTodayTime },
    { TaskType::LoadUserInfo, "LoadUserInfo", kGet, "%1/app/archives/get_user_info?uid=%2", 2, &Task::loadUserInfo },
    { TaskType::VersionControl, "VersionControl", kPost, "%1/app/edu_version/comparison/v2", 4, &Task::versionControl },
    { TaskType::OpenWebUrl, "OpenWebUrl", nullptr, nullptr, 3, &Task::openWebUrl },
    { TaskType::OpenWebViewUrl, "OpenWebViewUrl", nullptr, nullptr, 3, &Task::openWebViewUrl },
    { TaskType::GetCourseWare, "GetCourseWare", kGet, "%1/app/found/get_courseware?id=%2&type=%3&course_type=%4", 4,
      &Task::getCourseWare },
    { TaskType::GetCourseListByChapterId, "GetCourseListByChapterId", kGet,
      "%1/app/found/course?chapter_id=%2&course_plate_id=%3&grade_id=%4", 6, &Task::getCourseListByChapterId },
    { TaskType::GetShoppingCourseInfo, "GetShoppingCourseInfo", kGet, "%1/app/shopping/course_info?id=%2&data_type=%3", 4,
      &Task::getShoppingCourseInfo },
    { TaskType::GetDictationCourseList, "GetDictationCourseList", kGet,
      "%1/app/treasure_chest/kpoint_list?courseId=%2&userId=%3", 4, &Task::getDictationCourseList },
    { TaskType::GetExpertsList, "GetExpertsList", kGet, "%1/app/found/experts_list?grade_id=%2&page_num=%3", 4,
      &Task::getExpertsList },
    { TaskType::UploadLog, "UploadLog", kPost, "%1/applog/upload", 3, &Task::uploadLog },
    { TaskType::AddLogInfo, "AddLogInfo", kPost, "%1/app/rest/log/add_log_info", 5, &Task::addLogInfo },
    { TaskType::AddOsInfo, "AddOsInfo", kPost, "%1/app/desktop/add_os_info", 2, &Task::addOsInfo },
    { TaskType::SaveAsDownload, "SaveAsDownload", kGet,
      "%1/app/found/get_url?data_id=%2&grade_id=%3&plate_id=%4&curriculum_type=%5&course_type=%6", 7, &Task::saveAsDownload },
    { TaskType::GetAnswerImage, "GetAnswerImage", kGet, "%1/app/treasure_chest/get_answerimageurl?parselong=%2", 4,
      &Task::getAnswerImage },
    { TaskType::GetOrder, "GetOrder", kPost, "%1/app/order/v2/get_order/v3", 5, &Task::getOrder },
    { TaskType::GetPayQrCode, "GetPayQrCode", kPost, "%1/app/tenpay/pay_queryCode", 4, &Task::getPayQrCode },
    { TaskType::QueryOrderState, "QueryOrderState", kPost, "%1/app/tenpay/order_query", 3, &Task::queryOrderState },
    { TaskType::VersionUpdate, "VersionUpdate", kPost, "%1/app/edu_version/desktop_online_update/v2", 4,
      &Task::versionUpdate },
    { TaskType::LoadClassList, "LoadClassList", kPost, "%1/app/zuoye/get_zuoye_class_list", 2, &Task::loadClassList },
    { TaskType::LoadClassWorkList, "LoadClassWorkList", kPost, "%1/app/zuoye/get_zuoye_list", 5, &Task::loadClassWorkList },
    { TaskType::LoadClassWorkDetailList, "LoadClassWorkDetailList", kPost, "%1/app/zuoye/get_zuoye_details", 3,
      &Task::loadClassWorkDetailList },
    { TaskType::SubmitClassWork, "SubmitClassWork", kPost, "%1/app/zuoye/submit_progress", 3, &Task::submitClassWork },
    { TaskType::LoadUserMemberInfo, "LoadUserMemberInfo", kGet, "%1/app/vip/remind_user_member_info?uid=%2", 2,
      &Task::loadUserMemberInfo },
    { TaskType::LoadCategoryDataByGK, "LoadCategoryDataByGK", kGet,
      "%1/app/home/get_desk_ec_category_id?grade_id=%2&knowledge_id=%3", 3, &Task::loadCategoryDataByGK },
    { TaskType::LearnHeartbeat, "LearnHeartbeat", kPost, "%1/app/statistics/learn/heartbeat", 5, &Task::learnHeartbeat },
};


// Turns the type into an array index without searching or comparing the type stored in the row.
// The pointer refers to the static table, so the caller must not free it. Callers that use the
// result directly, as passwordLogin does, rely on their type being in range.
const TaskDescriptor* TaskDescriptor::find(int type)
{
    // Stops the build when a type is added without a row, or a row without a type: the 38 rows
    // here compile only while Last is 38. Only the number is checked, so two swapped rows would
    // still build and each type would run the other's handler.
    static_assert(sizeof(rows) / sizeof(rows[0]) == TaskType::Last, "one row per task type");
    // Both ends are inclusive. This test must come before the subtraction below, which would
    // otherwise index outside the table.
    if (type < TaskType::First || type > TaskType::Last)
        return nullptr;
    // First maps to index 0. With First at 1, type 3 gives index 2, the WebLogin row.
    return &rows[type - TaskType::First];
}

// The size follows from the initialiser list, so a new row is counted without a number to update
// here.
int TaskDescriptor::count()
{
    return int(sizeof(rows) / sizeof(rows[0]));
}
