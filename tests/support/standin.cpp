#include "tests/support/standin.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

namespace {
// Limits both the wait for the info file and each single exchange.
constexpr int kWaitMs = 10000;
}

StandIn& StandIn::shared()
{
    // Built on the first call, which may therefore block while the info file is awaited. Later
    // calls reuse the object, so a service not found then stays unavailable for the whole program.
    static StandIn instance{QStringLiteral(VELMORA_STANDIN_INFO)};
    return instance;
}

StandIn::StandIn(const QString& infoFile)
{
    QFile file(infoFile);
    QDeadlineTimer deadline(kWaitMs);
    // Sleeps between looks without running an event loop, so nothing else happens on this thread
    // meanwhile.
    while (!file.exists() && !deadline.hasExpired())
        QThread::msleep(50);
    // Also reached when the wait ran out. Returning here leaves m_port at 0, which is how
    // isAvailable() knows.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("StandIn: no info file %s (is the stand-in running?)", qUtf8Printable(infoFile));
        return;
    }
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    // toInt() gives 0 for a missing or non-numeric value, so a file that does not parse also
    // counts as unavailable.
    m_port = info.value(QStringLiteral("port")).toInt();
    m_udpPort = info.value(QStringLiteral("udpPort")).toInt();
    m_workdir = info.value(QStringLiteral("workdir")).toString();
}

QString StandIn::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString StandIn::apiBase(const QString& scope) const
{
    return scope.isEmpty() ? origin() : origin() + QStringLiteral("/t/") + scope;
}

QUrl StandIn::fileUrl(const QString& scope, const QString& name) const
{
    QUrl url(origin());
    // setPath() takes the path undecorated and escapes it, so a space, ? or # in name stays part
    // of the file name.
    url.setPath((scope.isEmpty() ? QString() : QStringLiteral("/t/") + scope)
                + QStringLiteral("/files/") + name);
    return url;
}

QUrl StandIn::staticUrl(const QString& path) const
{
    QUrl url(origin());
    url.setPath(QStringLiteral("/static/") + path);
    return url;
}

int StandIn::exchange(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                      const QByteArray& contentType, QByteArray* replyBody) const
{
    QNetworkAccessManager manager;
    // Keeps these loopback calls away from a proxy set for the application or the system.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    // A redirect is returned as its own status, such as 302, instead of being followed to another
    // address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The body is not used for GET; other verbs send it as given.
    QNetworkReply* reply = verb == "GET" ? manager.get(request)
                                         : manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Both signals end the loop, so isFinished() afterwards tells an answer from a timeout.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(kWaitMs);
    // A reply that has already finished would not signal again, and the loop would sit out the
    // full wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Stays 0 when no HTTP status arrived, be it a timeout or a refused connection, so callers
    // need only compare with 200.
    int status = 0;
    if (reply->isFinished()) {
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Read for error statuses too, which lets control() put the service's answer in its
        // warning.
        if (replyBody)
            *replyBody = reply->readAll();
    } else {
        qWarning("StandIn: %s %s got no answer within %d ms", verb.constData(),
                 qUtf8Printable(url.toString()), kWaitMs);
        reply->abort();
    }
    // The loop has returned, so no signal of the reply is still being handled and it can be
    // deleted directly.
    delete reply;
    return status;
}

bool StandIn::control(const QString& name, const QJsonObject& payload)
{
    if (!isAvailable())
        return false;
    QByteArray answer;
    const int status = exchange("POST", QUrl(origin() + QStringLiteral("/__control/") + name),
                                QJsonDocument(payload).toJson(QJsonDocument::Compact),
                                "application/json", &answer);
    // Both must hold: a 200 whose body is not JSON, or lacks a true "ok", is a failure.
    const bool ok = status == 200
        && QJsonDocument::fromJson(answer).object().value(QStringLiteral("ok")).toBool();
    if (!ok)
        qWarning("StandIn: control call %s failed: %d %s", qUtf8Printable(name), status,
                 answer.constData());
    return ok;
}

bool StandIn::reset(const QString& scope)
{
    return control(QStringLiteral("reset"), QJsonObject{{QStringLiteral("scope"), scope}});
}

bool StandIn::putFile(const QString& scope, const QString& name, const QByteArray& data)
{
    if (!isAvailable())
        return false;
    // Only 200 counts as stored; another success code such as 201 gives false.
    return exchange("PUT", fileUrl(scope, name), data, "application/octet-stream", nullptr) == 200;
}

bool StandIn::setFault(const QString& scope, const QString& path, const QString& kind,
                       const QVariant& value, int count)
{
    // fromVariant() keeps numbers and bools as JSON numbers and bools, and turns the default empty
    // value into null.
    return control(QStringLiteral("fault"), QJsonObject{
        {QStringLiteral("scope"), scope},
        {QStringLiteral("path"), path},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("value"), QJsonValue::fromVariant(value)},
        {QStringLiteral("count"), count},
    });
}

bool StandIn::setOption(const QString& scope, const QString& name, const QVariant& value)
{
    return control(QStringLiteral("option"), QJsonObject{
        {QStringLiteral("scope"), scope},
        {QStringLiteral("name"), name},
        {QStringLiteral("value"), QJsonValue::fromVariant(value)},
    });
}

bool StandIn::setTimeBehaviour(const QString& mode, int seconds)
{
    return control(QStringLiteral("time"), QJsonObject{
        {QStringLiteral("mode"), mode},
        {QStringLiteral("seconds"), seconds},
    });
}

bool StandIn::setCredentials(const QString& scope, const QString& uid, const QString& ak,
                             const QString& sk)
{
    return control(QStringLiteral("credentials"), QJsonObject{
        {QStringLiteral("scope"), scope},
        {QStringLiteral("uid"), uid},
        {QStringLiteral("ak"), ak},
        {QStringLiteral("sk"), sk},
    });
}

// An empty array means either no requests yet or a failed query. A caller polling for a count can
// simply ask again, but one expecting zero cannot tell the two apart.
QJsonArray StandIn::requests(const QString& scope)
{
    if (!isAvailable())
        return {};
    QUrl url(origin() + QStringLiteral("/__control/requests"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("scope"), scope);
    url.setQuery(query);
    QByteArray answer;
    if (exchange("GET", url, {}, {}, &answer) != 200)
        return {};
    return QJsonDocument::fromJson(answer).array();
}

QString StandIn::uniqueScope(const QString& prefix)
{
    // Shared by all callers in the process and atomic, so threads get different numbers; relaxed
    // order is enough because only uniqueness matters.
    static QAtomicInt counter;
    // The first call with prefix "api" in process 4711 gives "api4711-1". The process id separates
    // test programs that use the same service at the same time.
    return QStringLiteral("%1%2-%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1) + 1);
}
