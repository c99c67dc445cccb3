#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// What the login page asked for through its bridge, already checked, for the login window. The
// page never sees this object.
class LoginPageEvents : public QObject
{
    Q_OBJECT
public:
    explicit LoginPageEvents(QObject* parent = nullptr);

signals:
    // Sign in with a phone number and password (non-empty both), with the image code when the
    // service asked for one.
    void phoneLoginRequested(QString userName, QString password, QString imageCode, bool remember);
    // The passport site signed the user in itself: its JSON text, unparsed.
    void webLoginReceived(QString json);
    // A new image code for the phone number (non-empty).
    void imageCodeRequested(QString userName);
    // A web address (http or https) for the system browser.
    void openUrlRequested(QUrl url);
    // Build the login page's address again and load it.
    void reloadRequested();
};
