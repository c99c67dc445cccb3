#include "api/task.h"

#include "api/httpfunc.h"
#include "api/taskdescriptor.h"
#include "api/taskpool.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QUrl>

Task::Task(TaskPool* owner)
    : QObject(nullptr)
    , m_owner(owner)
{
    setAutoDelete(true);
}

Task::~Task()
{
    delete m_request;
}

void Task::run()
{
    const TaskDescriptor* row = TaskDescriptor::find(m_type);
    if (!row)
        return;
    // Too few arguments, or an operation this build does not carry: report the type's failure
    // instead of leaving the caller waiting.
    if (m_args.size() < row->minArgs || !row->request) {
        emitFailure();
        return;
    }
    (this->*(row->request))();
    // A request that ended without any answer of its own (a body that was not JSON, a reply
    // without its payload, ...) still reports its failure, so no screen is left waiting.
    if (!m_replied)
        emitFailure();
}

void Task::noReply()
{
    m_replied = true;
}

HttpFunc* Task::newRequest(const QString& url)
{
    delete m_request;
    m_request = new HttpFunc(nullptr);
    m_request->setUrl(url);
    return m_request;
}

int Task::sendGet(const QString& url, const QByteArray& canonical, QByteArray& body)
{
    return newRequest(url)->get(canonical, body);
}

int Task::sendPost(const QString& url, const Params& fields, const QByteArray& canonical, QByteArray& body)
{
    const QByteArray md5 = QCryptographicHash::hash(canonical, QCryptographicHash::Md5);
    return newRequest(url)->post(formBody(fields), md5, body);
}

QString Task::encodeValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString Task::fillUrl(const QString& templ, const QStringList& values)
{
    // One pass over the template, so a value that itself contains "%2" is never substituted again.
    QString out;
    out.reserve(templ.size() + 64);
    for (int i = 0; i < templ.size(); ++i) {
        const QChar c = templ.at(i);
        if (c == QLatin1Char('%') && i + 1 < templ.size() && templ.at(i + 1).isDigit()) {
            const int index = templ.at(i + 1).digitValue() - 1;
            ++i;
            if (index >= 0 && index < values.size())
                out += index == 0 ? values.at(0) : encodeValue(values.at(index));
            continue;
        }
        out += c;
    }
    return out;
}

QByteArray Task::formBody(const Params& fields)
{
    QByteArray body;
    for (const auto& field : fields) {
        if (!body.isEmpty())
            body += '&';
        body += field.first.toUtf8() + '=' + QUrl::toPercentEncoding(field.second);
    }
    return body;
}

QByteArray Task::canonicalOf(const Params& params)
{
    QByteArray out;
    for (const auto& p : params)
        out += p.first.toUtf8() + p.second.toUtf8();
    return out;
}

Task::Reply Task::parseReply(const QByteArray& body)
{
    Reply reply;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return reply;
    const QJsonObject object = doc.object();
    reply.isObject = true;
    reply.code = object.value(QStringLiteral("code")).toInt();
    reply.msg = object.value(QStringLiteral("msg")).toString();
    reply.hasData = object.contains(QStringLiteral("data"));
    reply.data = object.value(QStringLiteral("data"));
    return reply;
}

QString Task::failureText(int code, const QString& msg)
{
    QJsonObject object;
    object.insert(QStringLiteral("code"), code);
    object.insert(QStringLiteral("msg"), msg);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void Task::emitFailure()
{
    const QString requestError = failureText(ReplyCode::LocalRequestError, QStringLiteral("请求错误。"));
    switch (m_type) {
    case TaskType::PasswordLogin:
    case TaskType::WebLogin:
        sigLoginReply(false, requestError, QString());
        break;
    case TaskType::GetImageCode:
        sigImageCodeReply(false, requestError, QString());
        break;
    case TaskType::Logout:
        sigLogoutReply(false, QString());
        break;
    case TaskType::GetCourseUrl:
        // By the purpose (text that is not a number counts as the play address); other purposes
        // have no reply.
        switch (m_args.value(5).toInt()) {
        case 0:
            sigGetCourseUrl(false, {});
            break;
        case 1:
            sigGetCourseDownUrl(false, {}, 0);
            break;
        case 2:
            sigGetCacheEndDate(false, {});
            break;
        default:
            break;
        }
        break;
    case TaskType::UpdateTodayLearn:
        sigUpdateTodayLearnReply(false, QString(), QString());
        break;
    case TaskType::LoadSevenDayLearn:
        sigLoadSevenDayLearnReply(false, QString(), {});
        break;
    case TaskType::LoadTodayLearnList:
        sigLoadTodayLearnListReply(false, QString(), {});
        break;
    case TaskType::LoadGradeKnowledge:
        sigLoadGradeKnowledge(false, QString(), {});
        break;
    case TaskType::DeleteTodayLearnCourse:
        sigDeleteTodayLearnCourseReply(false, QString());
        break;
    case TaskType::DealCacheDownFinished:
        sigDealCacheDownFinished(false, m_args.value(0));
        break;
    case TaskType::LoadTodayTime:
        sigLoadTodayTimeReply(false, QString(), QString());
        break;
    case TaskType::LoadUserInfo:
        sigLoadUserInfoReply(false, QString(), {});
        break;
    // -- account, version and logs: the start-up goes on without an update offer
    case TaskType::VersionControl:
        sigVersionControlReply(true, QStringLiteral("versionControl error param"),
                               { { QStringLiteral("isNeedUpdate"), QStringLiteral("false") } });
        break;
    case TaskType::VersionUpdate:
        sigVersionUpdateReply(false, QStringLiteral("3_ParameterError_versionUpdate"),
                              { { QStringLiteral("isNeedUpdate"), QStringLiteral("false") } });
        break;
    case TaskType::OpenWebUrl:
        sigOpenWebUrlReply(false, QString(), QString());
        break;
    case TaskType::OpenWebViewUrl:
        sigOpenWebViewUrlReply(false, QString(), QString());
        break;
    case TaskType::GetCourseWare:
        sigGetCourseWare(false, 0, QString(), m_args.value(1));
        break;
    case TaskType::GetCourseListByChapterId:
    case TaskType::GetShoppingCourseInfo:
        // The course lists name any failure that is neither the network nor its wait "error param".
        sigGetCourseListByChapterId(false, QStringLiteral("error param"), {}, 0);
        break;
    case TaskType::GetDictationCourseList:
    case TaskType::GetExpertsList:
        sigGetDictationCourseListById(false, QStringLiteral("error param"), {});
        break;
    case TaskType::SaveAsDownload:
    case TaskType::GetAnswerImage:
        slotSaveAsDownloadResult(3);
        break;
    case TaskType::GetOrder:
        sigGetOrderReply(false, QString(), false);
        break;
    case TaskType::GetPayQrCode:
        // As a refused payment text: no trade number, no text, no pay kind.
        sigGetQRcodeContentReply(false, QString(), QString(), QString());
        break;
    case TaskType::QueryOrderState:
        sigQueryOrderStateReply(false);
        break;
    case TaskType::LoadClassList:
        sigLoadClassList(false, QString(), {});
        break;
    case TaskType::LoadClassWorkList:
        // The information list names the class of the request when the arguments carry one.
        sigLoadClassWorkList(false, QString(), m_args.size() > 1 ? QStringList { m_args.at(1) } : QStringList(), {});
        break;
    case TaskType::LoadClassWorkDetailList:
        sigLoadClassWorkDetailList(false, QString(), m_args.value(1), {});
        break;
    case TaskType::SubmitClassWork:
        sigSubmitClassWork(false, QString());
        break;
    case TaskType::LoadUserMemberInfo:
        sigLoadUserMemberInfo(false, QString(), false, {});
        break;
    case TaskType::LoadCategoryDataByGK:
        sigLoadCategoryDataByGK(false, {});
        break;
    default:
        // Types without a reply of their own (cache rows, logs, OS info, heartbeat).
        break;
    }
}

// --- relays ---

// Queues a signal on the pool. Every signal but the two side channels (the time-out note and
// the rejected code) and download progress counts as this task's answer.
#define VELMORA_QUEUE(name, ...)                                                              \
    do {                                                                                       \
        if (qstrcmp(name, "sigHttpTimeOut") != 0 && qstrcmp(name, "sigFalseCode") != 0         \
            && qstrcmp(name, "sigSaveAsUpdateProgress") != 0)                                  \
            m_replied = true;                                                                  \
        QMetaObject::invokeMethod(m_owner, name, Qt::QueuedConnection, __VA_ARGS__);           \
    } while (false)

void Task::sigHttpTimeOut(QString msg) { VELMORA_QUEUE("sigHttpTimeOut", Q_ARG(QString, msg)); }
void Task::sigLoginReply(bool ok, QString first, QString second)
{
    VELMORA_QUEUE("sigLoginReply", Q_ARG(bool, ok), Q_ARG(QString, first), Q_ARG(QString, second));
}
void Task::sigImageCodeReply(bool ok, QString text, QString extra)
{
    VELMORA_QUEUE("sigImageCodeReply", Q_ARG(bool, ok), Q_ARG(QString, text), Q_ARG(QString, extra));
}
void Task::sigLogoutReply(bool ok, QString msg) { VELMORA_QUEUE("sigLogoutReply", Q_ARG(bool, ok), Q_ARG(QString, msg)); }
void Task::sigLoadTodayLearnListReply(bool ok, QString msg, taskMapList rows)
{
    VELMORA_QUEUE("sigLoadTodayLearnListReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(taskMapList, rows));
}
void Task::sigDeleteTodayLearnCourseReply(bool ok, QString msg)
{
    VELMORA_QUEUE("sigDeleteTodayLearnCourseReply", Q_ARG(bool, ok), Q_ARG(QString, msg));
}
void Task::sigLoadSevenDayLearnReply(bool ok, QString msg, taskMapList rows)
{
    VELMORA_QUEUE("sigLoadSevenDayLearnReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(taskMapList, rows));
}
void Task::sigLoadTodayTimeReply(bool ok, QString msg, QString seconds)
{
    VELMORA_QUEUE("sigLoadTodayTimeReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(QString, seconds));
}
void Task::sigLoadUserInfoReply(bool ok, QString msg, taskStringMap info)
{
    VELMORA_QUEUE("sigLoadUserInfoReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(taskStringMap, info));
}
void Task::sigUpdateTodayLearnReply(bool ok, QString msg, QString extra)
{
    VELMORA_QUEUE("sigUpdateTodayLearnReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(QString, extra));
}
void Task::sigGetCourseUrl(bool ok, QStringList urls)
{
    VELMORA_QUEUE("sigGetCourseUrl", Q_ARG(bool, ok), Q_ARG(QStringList, urls));
}
void Task::sigGetCourseDownUrl(bool ok, QStringList urls, int mode)
{
    VELMORA_QUEUE("sigGetCourseDownUrl", Q_ARG(bool, ok), Q_ARG(QStringList, urls), Q_ARG(int, mode));
}
void Task::sigVersionControlReply(bool ok, QString msg, taskStringMap info)
{
    VELMORA_QUEUE("sigVersionControlReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(taskStringMap, info));
}
void Task::sigPrivacyVersionReply(bool ok, QString version)
{
    VELMORA_QUEUE("sigPrivacyVersionReply", Q_ARG(bool, ok), Q_ARG(QString, version));
}
void Task::sigVersionUpdateReply(bool ok, QString msg, taskStringMap info)
{
    VELMORA_QUEUE("sigVersionUpdateReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(taskStringMap, info));
}
void Task::sigOpenWebUrlReply(bool ok, QString msg, QString url)
{
    VELMORA_QUEUE("sigOpenWebUrlReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(QString, url));
}
void Task::sigOpenWebViewUrlReply(bool ok, QString msg, QString url)
{
    VELMORA_QUEUE("sigOpenWebViewUrlReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(QString, url));
}
void Task::sigDealCacheDownFinished(bool ok, QString id)
{
    VELMORA_QUEUE("sigDealCacheDownFinished", Q_ARG(bool, ok), Q_ARG(QString, id));
}
void Task::sigGetCourseWare(bool ok, int kind, QString courseware, QString lessonId)
{
    VELMORA_QUEUE("sigGetCourseWare", Q_ARG(bool, ok), Q_ARG(int, kind), Q_ARG(QString, courseware),
                  Q_ARG(QString, lessonId));
}
void Task::sigGetCourseListByChapterId(bool ok, QString id, taskMapList rows, int mode)
{
    VELMORA_QUEUE("sigGetCourseListByChapterId", Q_ARG(bool, ok), Q_ARG(QString, id), Q_ARG(taskMapList, rows),
                  Q_ARG(int, mode));
}
void Task::sigSynchronousTutorCourseList(bool ok, QString id, taskMapList rows, taskMapList sub, int mode)
{
    VELMORA_QUEUE("sigSynchronousTutorCourseList", Q_ARG(bool, ok), Q_ARG(QString, id), Q_ARG(taskMapList, rows),
                  Q_ARG(taskMapList, sub), Q_ARG(int, mode));
}
void Task::sigGetDictationCourseListById(bool ok, QString id, taskMapList rows)
{
    VELMORA_QUEUE("sigGetDictationCourseListById", Q_ARG(bool, ok), Q_ARG(QString, id), Q_ARG(taskMapList, rows));
}
void Task::sigLoadGradeKnowledge(bool ok, QString msg, taskMapStringList map)
{
    VELMORA_QUEUE("sigLoadGradeKnowledge", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(taskMapStringList, map));
}
void Task::sigFalseCode(int code) { VELMORA_QUEUE("sigFalseCode", Q_ARG(int, code)); }
void Task::sigGetImagecode(bool ok, QString phone, QString extra)
{
    VELMORA_QUEUE("sigGetImagecode", Q_ARG(bool, ok), Q_ARG(QString, phone), Q_ARG(QString, extra));
}
void Task::sigGetOrderReply(bool ok, QString msg, bool flag)
{
    VELMORA_QUEUE("sigGetOrderReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(bool, flag));
}
void Task::sigGetQRcodeContentReply(bool ok, QString msg, QString text, QString kind)
{
    VELMORA_QUEUE("sigGetQRcodeContentReply", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(QString, text),
                  Q_ARG(QString, kind));
}
void Task::sigQueryOrderStateReply(bool ok) { VELMORA_QUEUE("sigQueryOrderStateReply", Q_ARG(bool, ok)); }
void Task::sigJingPinOnOff(QString value) { VELMORA_QUEUE("sigJingPinOnOff", Q_ARG(QString, value)); }
void Task::sigLoadClassList(bool ok, QString msg, taskMapList rows)
{
    VELMORA_QUEUE("sigLoadClassList", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(taskMapList, rows));
}
void Task::sigLoadClassWorkList(bool ok, QString msg, QStringList info, taskMapList rows)
{
    VELMORA_QUEUE("sigLoadClassWorkList", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(QStringList, info),
                  Q_ARG(taskMapList, rows));
}
void Task::sigLoadClassWorkDetailList(bool ok, QString msg, QString id, taskMapList rows)
{
    VELMORA_QUEUE("sigLoadClassWorkDetailList", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(QString, id),
                  Q_ARG(taskMapList, rows));
}
void Task::sigSubmitClassWork(bool ok, QString msg)
{
    VELMORA_QUEUE("sigSubmitClassWork", Q_ARG(bool, ok), Q_ARG(QString, msg));
}
void Task::sigLoadUserMemberInfo(bool ok, QString msg, bool member, taskMapList rows)
{
    VELMORA_QUEUE("sigLoadUserMemberInfo", Q_ARG(bool, ok), Q_ARG(QString, msg), Q_ARG(bool, member),
                  Q_ARG(taskMapList, rows));
}
void Task::sigGetCacheEndDate(bool ok, QStringList values)
{
    VELMORA_QUEUE("sigGetCacheEndDate", Q_ARG(bool, ok), Q_ARG(QStringList, values));
}
void Task::sigLoadCategoryDataByGK(bool ok, taskStringMap map)
{
    VELMORA_QUEUE("sigLoadCategoryDataByGK", Q_ARG(bool, ok), Q_ARG(taskStringMap, map));
}
void Task::sigLoadMarketInfo(QVariantMap map) { VELMORA_QUEUE("sigLoadMarketInfo", Q_ARG(QVariantMap, map)); }

void Task::slotSaveAsUpdateProgress(qlonglong bytesSent, qlonglong bytesTotal)
{
    VELMORA_QUEUE("sigSaveAsUpdateProgress", Q_ARG(qint64, bytesSent), Q_ARG(qint64, bytesTotal));
}

void Task::slotSaveAsDownloadResult(qlonglong retCode)
{
    VELMORA_QUEUE("sigSaveAsDownloadResult", Q_ARG(qint64, retCode));
}

#undef VELMORA_QUEUE
