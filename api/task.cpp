/*
 * Runs one API request from its type number to a queued answer: run() looks up the row for m_type,
 * checks the argument count and calls the row's request function. Those functions build a URL and
 * a canonical string, send them through getReply() or postReply(), and read the parsed envelope.
 * Failures meet in emitFailure(), which picks the signal by type. Two members tie the steps
 * together: m_replied records that an answer was queued, so run() does not add a failure after it,
 * and m_transferResult lets the failure text depend on how the exchange ended.
 */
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
    // The thread pool deletes the task after run(), so it must be created with new, and its
    // creator must not use the pointer once it is started. The QObject base gets no parent, which
    // leaves the pool as sole owner.
    setAutoDelete(true);
}

Task::~Task()
{
    // Signals still queued at this point are unaffected: relay() captures the pool and copies of
    // the values, not the task.
    delete m_request;
}

void Task::run()
{
    const TaskDescriptor* row = TaskDescriptor::find(m_type);
    // A type without a row ends with no signal at all. Past this check typeUrl() can use the row
    // without testing it again.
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
    // Only the flag changes and nothing is queued; it has to be set before the request function
    // returns, because run() tests it right afterwards.
    m_replied = true;
}

HttpFunc* Task::newRequest(const QString& url)
{
    // The task holds one request at a time, so a pointer from an earlier call dangles after this
    // line. The first call deletes a null pointer, which does nothing.
    delete m_request;
    m_request = new HttpFunc(nullptr);
    m_request->setUrl(url);
    return m_request;
}

int Task::sendGet(const QString& url, const QByteArray& canonical, QByteArray& body)
{
    // The transfer result goes only to the caller, not to m_transferResult. A secondary request
    // sent this way can therefore fail without changing the type's own failure answer.
    return newRequest(url)->get(canonical, body);
}

int Task::sendPost(const QString& url, const Params& fields, const QByteArray& canonical, QByteArray& body)
{
    // This is the raw 16-byte digest, not hex text. It is taken over the canonical string, whose
    // values are not percent-encoded, while the body sent carries the encoded ones.
    const QByteArray md5 = QCryptographicHash::hash(canonical, QCryptographicHash::Md5);
    return newRequest(url)->post(formBody(fields), md5, body);
}

QString Task::typeUrl(const QStringList& values) const
{
    // Needs a known type and at least one argument, since at(0) has no fallback. The base URL
    // becomes "%1", so the first entry of values fills "%2".
    return fillUrl(QString::fromLatin1(TaskDescriptor::find(m_type)->path), QStringList { m_args.at(0) } + values);
}

bool Task::getReply(const QString& url, const QByteArray& canonical, Reply* reply)
{
    QByteArray body;
    const int result = sendGet(url, canonical, body);
    return takeReply(result, body, reply);
}

bool Task::postReply(const QString& url, const Params& fields, const QByteArray& canonical, Reply* reply)
{
    QByteArray body;
    const int result = sendPost(url, fields, canonical, body);
    return takeReply(result, body, reply);
}

bool Task::takeReply(int transferResult, const QByteArray& body, Reply* reply)
{
    // Stored before emitFailure() runs, because transferText() reads it there.
    m_transferResult = transferResult;
    if (transferResult != HttpResult::Ok) {
        *reply = Reply();
        // Queuing the failure here also sets m_replied for types that have a reply signal, so
        // run() stays quiet later. The caller sees an empty reply and must simply return.
        emitFailure();
        return false;
    }
    *reply = parseReply(body);
    // A body such as [1] is valid JSON but gives false here. No failure is queued yet and
    // m_transferResult stays Ok, so a later failure text comes from the "other" choice.
    return reply->isObject;
}

bool Task::postForm(const Params& fields, Reply* reply)
{
    // The same list feeds both the body and the canonical string, so reordering the fields changes
    // what is signed as well as what is sent.
    return postReply(typeUrl(), fields, canonicalOf(fields), reply);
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
            // A placeholder without a value, including "%0" with its index of -1, is dropped from
            // the result.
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
        // Names go in unencoded, so they must already be fit for a form body. The pairs (a, "1 2")
        // and (b, "x") give "a=1%202&b=x", while canonicalOf() gives "a1 2bx".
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
    reply.body = body;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    reply.isJson = error.error == QJsonParseError::NoError;
    if (!reply.isJson || !doc.isObject())
        return reply;
    reply.isObject = true;
    reply.envelope = doc.object();
    // A missing code, or one sent as a string such as "5", reads as 0.
    reply.code = reply.envelope.value(QStringLiteral("code")).toInt();
    reply.msg = reply.envelope.value(QStringLiteral("msg")).toString();
    // Tells a "data" member that is null from one that is absent; the value below is null in the
    // first case and undefined in the second.
    reply.hasData = reply.envelope.contains(QStringLiteral("data"));
    reply.data = reply.envelope.value(QStringLiteral("data"));
    return reply;
}

QString Task::failureText(int code, const QString& msg)
{
    QJsonObject object;
    object.insert(QStringLiteral("code"), code);
    object.insert(QStringLiteral("msg"), msg);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString Task::transferText(const QString& networkError, const QString& timeout, const QString& other) const
{
    // Ok also lands in the default branch, which covers too few arguments and a body that could
    // not be used.
    switch (m_transferResult) {
    case HttpResult::NetworkError:
        return networkError;
    case HttpResult::Timeout:
        return timeout;
    default:
        return other;
    }
}

void Task::emitFailure()
{
    // This can run with fewer arguments than the type needs, so they are read with value(), which
    // yields an empty string past the end, or after a size check.
    switch (m_type) {
    case TaskType::PasswordLogin:
    case TaskType::WebLogin:
        relay(&TaskPool::sigLoginReply, false, signInFailureText(), QString());
        break;
    case TaskType::GetImageCode:
        relay(&TaskPool::sigImageCodeReply, false, signInFailureText(), QString());
        break;
    case TaskType::Logout:
        relay(&TaskPool::sigLogoutReply, false, QString());
        break;
    case TaskType::GetCourseUrl:
        // By the purpose (text that is not a number counts as the play address); other purposes
        // have no reply.
        switch (m_args.value(5).toInt()) {
        case 0:
            // The empty braces take their type from the signal's parameter, because relay()
            // deduces its types from the signal alone.
            relay(&TaskPool::sigGetCourseUrl, false, {});
            break;
        case 1:
            // The cache gives the lesson's download place back by the id that leads the answer.
            relay(&TaskPool::sigGetCourseDownUrl, false,
                  m_args.size() > 2 ? QStringList { m_args.at(2) } : QStringList(), 0);
            break;
        case 2:
            relay(&TaskPool::sigGetCacheEndDate, false, {});
            break;
        default:
            break;
        }
        break;
    case TaskType::UpdateTodayLearn:
        relay(&TaskPool::sigUpdateTodayLearnReply, false, QString(), QString());
        break;
    case TaskType::LoadSevenDayLearn:
        relay(&TaskPool::sigLoadSevenDayLearnReply, false, QString(), {});
        break;
    case TaskType::LoadTodayLearnList:
        relay(&TaskPool::sigLoadTodayLearnListReply, false, QString(), {});
        break;
    case TaskType::LoadGradeKnowledge:
        relay(&TaskPool::sigLoadGradeKnowledge, false, QString(), {});
        break;
    case TaskType::DeleteTodayLearnCourse:
        relay(&TaskPool::sigDeleteTodayLearnCourseReply, false, QString());
        break;
    case TaskType::DealCacheDownFinished:
        relay(&TaskPool::sigDealCacheDownFinished, false, m_args.value(0));
        break;
    case TaskType::LoadTodayTime:
        relay(&TaskPool::sigLoadTodayTimeReply, false, QString(), QString());
        break;
    case TaskType::LoadUserInfo:
        relay(&TaskPool::sigLoadUserInfoReply, false, QString(), {});
        break;
    // -- account, version and logs: the start-up goes on without an update offer
    case TaskType::VersionControl:
        relay(&TaskPool::sigVersionControlReply, true, versionCheckFailureText(),
              { { QStringLiteral("isNeedUpdate"), QStringLiteral("false") } });
        break;
    case TaskType::VersionUpdate:
        relay(&TaskPool::sigVersionUpdateReply, false, onlineUpdateFailureText(),
              { { QStringLiteral("isNeedUpdate"), QStringLiteral("false") } });
        break;
    case TaskType::OpenWebUrl:
        relay(&TaskPool::sigOpenWebUrlReply, false, QString(), QString());
        break;
    case TaskType::OpenWebViewUrl:
        relay(&TaskPool::sigOpenWebViewUrlReply, false, QString(), QString());
        break;
    case TaskType::GetCourseWare:
        relay(&TaskPool::sigGetCourseWare, false, 0, QString(), m_args.value(1));
        break;
    case TaskType::GetCourseListByChapterId:
    case TaskType::GetShoppingCourseInfo:
        relay(&TaskPool::sigGetCourseListByChapterId, false, courseListFailureText(), {}, 0);
        break;
    case TaskType::GetDictationCourseList:
    case TaskType::GetExpertsList:
        relay(&TaskPool::sigGetDictationCourseListById, false, courseListFailureText(), {});
        break;
    case TaskType::SaveAsDownload:
    case TaskType::GetAnswerImage:
        slotSaveAsDownloadResult(3);
        break;
    case TaskType::GetOrder:
        relay(&TaskPool::sigGetOrderReply, false, QString(), false);
        break;
    case TaskType::GetPayQrCode:
        // As a refused payment text: no trade number, no text, no pay kind.
        relay(&TaskPool::sigGetQRcodeContentReply, false, QString(), QString(), QString());
        break;
    case TaskType::QueryOrderState:
        relay(&TaskPool::sigQueryOrderStateReply, false, m_args.value(2));
        break;
    case TaskType::LoadClassList:
        relay(&TaskPool::sigLoadClassList, false, QString(), {});
        break;
    case TaskType::LoadClassWorkList:
        // The information list names the class of the request when the arguments carry one.
        relay(&TaskPool::sigLoadClassWorkList, false, QString(),
              m_args.size() > 1 ? QStringList { m_args.at(1) } : QStringList(), {});
        break;
    case TaskType::LoadClassWorkDetailList:
        relay(&TaskPool::sigLoadClassWorkDetailList, false, QString(), m_args.value(1), {});
        break;
    case TaskType::SubmitClassWork:
        relay(&TaskPool::sigSubmitClassWork, false, QString());
        break;
    case TaskType::LoadUserMemberInfo:
        relay(&TaskPool::sigLoadUserMemberInfo, false, QString(), false, {});
        break;
    case TaskType::LoadCategoryDataByGK:
        relay(&TaskPool::sigLoadCategoryDataByGK, false, {});
        break;
    // Nothing is relayed, so m_replied stays false. After a failed transfer run() calls this
    // function a second time, which again does nothing.
    default:
        // Types without a reply of their own (cache rows, logs, OS info, heartbeat).
        break;
    }
}

void Task::slotSaveAsUpdateProgress(qlonglong bytesSent, qlonglong bytesTotal)
{
    // Progress does not count as an answer, so a download that reports progress but no result
    // still gets its failure from run().
    relay(&TaskPool::sigSaveAsUpdateProgress, bytesSent, bytesTotal);
}

void Task::slotSaveAsDownloadResult(qlonglong retCode)
{
    // Unlike progress, this marks the task as answered.
    relay(&TaskPool::sigSaveAsDownloadResult, retCode);
}
