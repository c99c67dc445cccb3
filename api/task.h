#pragma once

#include "api/apitypes.h"
#include "api/taskpool.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QRunnable>
#include <QStringList>
#include <QVariantMap>

#include <type_traits>

class HttpFunc;

// One API request or background step, run once on a worker thread of the TaskPool and deleted by
// the pool afterwards. Results leave only through relay(), which queues a TaskPool signal.
class Task : public QObject, public QRunnable
{
    Q_OBJECT
public:
    // Ordered name/value pairs of a query or form body.
    using Params = QList<QPair<QString, QString>>;

    // The parts of a reply envelope {"code","msg","data"}.
    struct Reply
    {
        QByteArray body;        // the reply as it came
        bool isJson = false;    // the body parsed as JSON, an object or not
        bool isObject = false;  // the body parsed as a JSON object
        QJsonObject envelope;   // that object, for the members beside code, msg and data
        int code = 0;
        QString msg;
        bool hasData = false;
        QJsonValue data;
    };

    explicit Task(TaskPool* owner);
    ~Task() override;

    void run() override;

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    const QStringList& arguments() const { return m_args; }
    void setArguments(QStringList args) { m_args = std::move(args); }

    // Queues a signal of the pool with these values: it is emitted on the thread the pool lives on
    // (the GUI thread), after every signal this task queued before it. Callable from any thread;
    // the values are checked against the signal's parameters when this is compiled. Every signal
    // but the side channels (the time-out note, a rejected code, download progress) counts as the
    // task's answer.
    template <typename... SignalArgs>
    void relay(void (TaskPool::*signal)(SignalArgs...), std::decay_t<SignalArgs>... values);

    // Percent-encodes a value for a query or form body (everything but the unreserved characters).
    static QString encodeValue(const QString& value);
    // Fills "%1", "%2", ... of a URL template: the first value (the base URL) as it is, the
    // others percent-encoded.
    static QString fillUrl(const QString& templ, const QStringList& values);
    // "name=value&..." with every value percent-encoded.
    static QByteArray formBody(const Params& fields);
    // Name immediately followed by value, for each pair, no separators.
    static QByteArray canonicalOf(const Params& params);
    // Reads a reply envelope; isObject is false for a body that is not a JSON object.
    static Reply parseReply(const QByteArray& body);
    // Compact JSON failure text {"code":C,"msg":M} of the sign-in requests.
    static QString failureText(int code, const QString& msg);

    // -- learning record
    // The days a learning-time upload took (date, seconds, user id each), as the text its
    // success reply carries to the context, and back.
    static QString uploadedDaysText(const QList<QStringList>& rows);
    static QList<QStringList> uploadedDaysOf(const QString& text);

    // -- lesson media and course-ware
    // The course type the service expects for a plate ("1" for featured, exam review and 17).
    static QString courseTypeOf(const QString& plateId);
    // URL and canonical string of the lesson-address request (types 5 and 26), from the task's
    // arguments: [0] base URL, [2] lesson, [3] grade, [4] plate; curriculum as given.
    void lessonAddressRequest(const QString& curriculumText, QString* url, QByteArray* canonical) const;
    // Where the course-ware request finds the plate id of a lesson (the context's course list);
    // without one every lesson counts as having none.
    using PlateIdLookup = QString (*)(const QString& lessonId);
    static void setPlateIdLookup(PlateIdLookup lookup);

    // -- downloads and local steps
    // The offline cache's two local steps, carried out by whoever keeps the cache entries (the
    // context): write a lesson's cache row (type 11), and wrap a finished download into its
    // cache file, true when the lesson is in that file afterwards (type 12). Without them type
    // 11 writes nothing and type 12 reports false.
    using SaveCacheRowStep = void (*)(const QString& lessonId);
    using WrapCacheFileStep = bool (*)(const QString& lessonId);
    static void setCacheSteps(SaveCacheRowStep saveRow, WrapCacheFileStep wrapFinished);

    // -- account, version and logs
    // The service's sites that signed web links (types 16 and 17) may lead to: the passport base
    // URL the links go through, and the service's other base URLs. The API base URL of the
    // request counts as one of them as well. Until set, links lead nowhere but to the API host.
    static void setWebLinkSites(const QString& passportBaseUrl, const QStringList& otherBaseUrls);
    // The link of a page address that signs the user in on the way, or the page address itself
    // for a guest; empty when the address is not an http(s) page on one of the service's hosts.
    static QString signedWebLink(const QString& pageUrl, const QString& apiBaseUrl);
    // The callback address of a signed link: its bytes in the "GB2312" code page, each byte but
    // letters, digits, "-", ".", "_" and "~" written as "%" and two upper-case hex digits.
    static QString encodeCallbackUrl(const QString& pageUrl);

public slots:
    void slotSaveAsUpdateProgress(qlonglong bytesSent, qlonglong bytesTotal);
    void slotSaveAsDownloadResult(qlonglong retCode);

private:
    friend struct TaskDescriptor;

    // Replaces the request object (the previous one is deleted) and points it at url.
    HttpFunc* newRequest(const QString& url);
    int sendGet(const QString& url, const QByteArray& canonical, QByteArray& body);
    int sendPost(const QString& url, const Params& fields, const QByteArray& canonical, QByteArray& body);
    // The type's own path with "%1" (the API base URL, argument [0]) and the values after it
    // filled in.
    QString typeUrl(const QStringList& values = {}) const;

    // The exchange of a type's request: sends it, keeps the transfer's result for the failure
    // answer and reads the reply into *reply. True when the body is a JSON object. A failed
    // transfer is answered at once with the type's failure (emitFailure); a body that is no JSON
    // object is left to the end of the request function, where run() answers it, so a request
    // function may still act on what it read.
    bool getReply(const QString& url, const QByteArray& canonical, Reply* reply);
    bool postReply(const QString& url, const Params& fields, const QByteArray& canonical, Reply* reply);
    // The form to the type's own path, signed over the fields in their order.
    bool postForm(const Params& fields, Reply* reply);
    // The common end of both: keeps the result, answers a failed transfer, reads the body.
    bool takeReply(int transferResult, const QByteArray& body, Reply* reply);

    // The failure reply of this task's type, used when its arguments are too few, its request
    // function is not available or its exchange failed; reads the arguments only where they
    // exist, and names the transfer's result where the type tells results apart.
    void emitFailure();
    // The failure texts of the types that name the transfer's result, each picked by
    // transferText() from its text for a network error, for a time-out and for anything else.
    QString transferText(const QString& networkError, const QString& timeout, const QString& other) const;
    QString signInFailureText() const;
    QString versionCheckFailureText() const;
    QString onlineUpdateFailureText() const;
    QString courseListFailureText() const;
    // Marks a path that ends without a signal by design (for instance a course-ware file saved
    // for later), so run() does not report a failure for it.
    void noReply();

    // Request functions, one per type, grouped by topic (each group in task_<topic>.cpp).
    // -- catalogue
    void loadGradeKnowledge();
    void loadCategoryDataByGK();
    // -- sign-in and sign-out
    void passwordLogin();
    void getImageCode();
    void webLogin();
    void logout();
    // -- course lists
    void getCourseListByChapterId();
    void getShoppingCourseInfo();
    void getDictationCourseList();
    void getExpertsList();
    // The unit guidance of a chapter for the course details; empty on any failure.
    taskStringMap getUnitGuidance(const QString& baseUrl, const QString& chapterId);
    // -- learning record
    void updateTodayLearn();
    void loadSevenDayLearn();
    void loadTodayLearnList();
    void deleteTodayLearnCourse();
    void loadTodayTime();
    void learnHeartbeat();
    // -- lesson media and course-ware
    void getCourseUrl();
    void getCourseWare();
    // -- downloads and local steps
    void saveCacheInfo();
    void dealCacheDownFinished();
    void saveAsDownload();
    void getAnswerImage();
    // Asks the service for a file's address (the reply's "data" key) and downloads it to the
    // save path, blocking; reports progress and exactly one result.
    void saveAddressToFile(const QString& url, const QByteArray& canonical, const QString& addressKey,
                           const QString& savePath);
    void onSaveAsDownloadResult(int code, QString message);
    // -- orders and payment
    void getOrder();
    void getPayQrCode();
    void queryOrderState();
    // -- class homework
    void loadClassList();
    void loadClassWorkList();
    void loadClassWorkDetailList();
    void submitClassWork();
    // The progress text: a compact JSON array with one object of five strings per whole group
    // of five arguments from index first on.
    static QString homeworkProgressText(const QStringList& args, int first);
    // -- account, version and logs
    void loadUserInfo();
    // The marketing picture of a grade after the profile: description and picture file; silent
    // when there is no pop-up to offer.
    void loadPopUpPicture(int gradeId, const QString& userId, const QString& baseUrl);
    void loadUserMemberInfo();
    void versionControl();
    void versionUpdate();
    void openWebUrl();
    void openWebViewUrl();
    // The signed link of a page address (argument [2]) through the given signal.
    void relayWebLink(void (TaskPool::*signal)(bool, QString, QString));
    void uploadLog();
    void addLogInfo();
    void addOsInfo();
    // The version check and the online-update check send the same form to their own paths.
    bool postVersionRequest(Reply* reply);

    template <typename Signal, typename Other>
    static bool isSignal(Signal signal, Other other);

    TaskPool* m_owner;
    int m_type = 0;
    bool m_replied = false;
    int m_transferResult = HttpResult::Ok;  // of the type's own exchange
    QStringList m_args;
    HttpFunc* m_request = nullptr;
};

template <typename Signal, typename Other>
bool Task::isSignal(Signal signal, Other other)
{
    if constexpr (std::is_same_v<Signal, Other>)
        return signal == other;
    else
        return false;
}

template <typename... SignalArgs>
void Task::relay(void (TaskPool::*signal)(SignalArgs...), std::decay_t<SignalArgs>... values)
{
    const bool sideChannel = isSignal(signal, &TaskPool::sigHttpTimeOut) || isSignal(signal, &TaskPool::sigFalseCode)
        || isSignal(signal, &TaskPool::sigSaveAsUpdateProgress);
    if (!sideChannel)
        m_replied = true;
    TaskPool* owner = m_owner;
    QMetaObject::invokeMethod(
        owner, [owner, signal, values...]() { (owner->*signal)(values...); }, Qt::QueuedConnection);
}
