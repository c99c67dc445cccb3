#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The client's context against the stand-in, as the learning page meets it: started from an
// application folder whose config.ini names the stand-in, a pupil signed in through the login
// page's hand-over, and the lesson lists loaded that fill the context's records.
class LearningSession
{
public:
    // Starts the context once per process (config.ini in appDir names the scope's API base).
    static bool start(const QString& appDir, const QString& scope);
    // Signs the user in as the login page does; true once the sign-in and its follow-up requests
    // have been answered.
    static bool signIn(const QString& scope, const QString& userId);
    // Waits until every posted request has ended and delivers what the replies queued, again
    // while delivered replies post more.
    static bool settle(int ms = 30000);
    // Today's must-learn list (8001xx) and the course details of chapter 3102 (9002xx) in the
    // context's records.
    static bool loadLessons();

    // The stand-in's recorded requests of a path in the scope, oldest first.
    static QList<QJsonObject> requestsTo(const QString& scope, const QString& path,
                                         const QString& method = QStringLiteral("GET"));
    // A recorded request's parameter.
    static QString paramOf(const QJsonObject& request, const QString& name);
};
