#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariant>

// Client of the stand-in service (tests/standin/standin.py) for the test programs.
//
// The CTest fixture starts one stand-in for the whole run and writes its address into the info
// file; shared() reads it. Every test keeps its own state apart with a scope of its own
// (uniqueScope()), used in apiBase(), fileUrl() and in the control calls.
//
// The control calls block (a private network manager and a local event loop, at most 10 s each);
// call them from the test's thread while nothing else needs the event loop.
class StandIn
{
public:
    static StandIn& shared();
    // A stand-in of the test's own, started with `standin.py start --info infoFile`; waits up to
    // 10 s for the file.
    explicit StandIn(const QString& infoFile);

    bool isAvailable() const { return m_port > 0; }
    int port() const { return m_port; }
    int udpPort() const { return m_udpPort; }
    // Folder of the stand-in's log and generated media ("media/lesson.mp4", ...).
    QString workdir() const { return m_workdir; }

    // "http://127.0.0.1:<port>/t/<scope>" (without "/t/..." for the default scope "").
    QString apiBase(const QString& scope) const;
    QUrl fileUrl(const QString& scope, const QString& name) const;
    QUrl staticUrl(const QString& path) const;

    bool reset(const QString& scope);
    bool putFile(const QString& scope, const QString& name, const QByteArray& data);
    // kind: delay, hang, status, redirect, badjson, code, body, close, and for files throttle
    // (bytes/s), cut and stall (after value bytes), noseek; count -1: until reset.
    bool setFault(const QString& scope, const QString& path, const QString& kind,
                  const QVariant& value = {}, int count = -1);
    bool setCredentials(const QString& scope, const QString& uid, const QString& ak,
                        const QString& sk);
    // An option of the scope's data set (see standin.py), such as "homework-own-class" = true.
    bool setOption(const QString& scope, const QString& name, const QVariant& value);
    // How the UDP time responder answers (one for the whole service: tests that change it take
    // the CTest resource lock "standin_time"): "normal", "offset" (its clock `seconds` ahead),
    // "silent", "short", "double" (see standin.py).
    bool setTimeBehaviour(const QString& mode, int seconds = 0);
    // Recorded requests of the scope, oldest first (see standin.py for the fields).
    QJsonArray requests(const QString& scope);

    // prefix + process id + counter: a fresh scope name for every call.
    static QString uniqueScope(const QString& prefix);

private:
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    QString origin() const;
    bool control(const QString& name, const QJsonObject& payload);
    int exchange(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                 const QByteArray& contentType, QByteArray* replyBody) const;

    int m_port = 0;
    int m_udpPort = 0;
    QString m_workdir;
};
