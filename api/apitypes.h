#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Reply payload types carried by the task pool's signals. The typedef names are also registered
// with the meta-type system (TaskPool's constructor), so the signals can cross queued connections
// and receivers may name either spelling of a type.
typedef QList<QMap<QString, QString>> taskMapList;
typedef QMap<QString, QString> taskStringMap;
typedef QMap<QString, QStringList> taskMapStringList;

// Outcome of one signed request.
namespace HttpResult {
enum : int {
    Ok = 0,
    NetworkError = 10001,  // connection/TLS/name failure or an HTTP status of 400 and above
    Timeout = 10002,       // no reply within the wait
    StatusError = 10003,   // finished without error but with a status other than 200
};
}

// Reply "code" values of the service, and the ones the client writes for failed transfers.
namespace ReplyCode {
enum : int {
    Success = 10000,
    ShoppingAccepted = 10008,
    LoginInvalid = 43001,
    LoginInvalidElsewhere = 43002,
    LocalNetworkError = 50010,
    LocalTimeout = 50020,
    LocalRequestError = 50030,
    ImageCodeRequired = 60002,
};
}

// The operations of the task pool; 0 and anything outside 1..38 name none.
namespace TaskType {
enum : int {
    PasswordLogin = 1,
    GetImageCode = 2,
    WebLogin = 3,
    Logout = 4,
    GetCourseUrl = 5,
    UpdateTodayLearn = 6,
    LoadSevenDayLearn = 7,
    LoadTodayLearnList = 8,
    LoadGradeKnowledge = 9,
    DeleteTodayLearnCourse = 10,
    SaveCacheInfo = 11,
    DealCacheDownFinished = 12,
    LoadTodayTime = 13,
    LoadUserInfo = 14,
    VersionControl = 15,
    OpenWebUrl = 16,
    OpenWebViewUrl = 17,
    GetCourseWare = 18,
    GetCourseListByChapterId = 19,
    GetShoppingCourseInfo = 20,
    GetDictationCourseList = 21,
    GetExpertsList = 22,
    UploadLog = 23,
    AddLogInfo = 24,
    AddOsInfo = 25,
    SaveAsDownload = 26,
    GetAnswerImage = 27,
    GetOrder = 28,
    GetPayQrCode = 29,
    QueryOrderState = 30,
    VersionUpdate = 31,
    LoadClassList = 32,
    LoadClassWorkList = 33,
    LoadClassWorkDetailList = 34,
    SubmitClassWork = 35,
    LoadUserMemberInfo = 36,
    LoadCategoryDataByGK = 37,
    LearnHeartbeat = 38,
    First = PasswordLogin,
    Last = LearnHeartbeat,
};
}
