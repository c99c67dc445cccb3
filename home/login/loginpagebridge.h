#pragma once

#include "home/bridge/pagebridge.h"

#include <QString>
#include <QUrl>

#include <functional>

class LoginPageEvents;

// The object the login page finds as "Jorv": its five methods and nothing else. Each takes the
// page's JSON text (UTF-8), checks it and reports to the login window through LoginPageEvents.
// A sign-in the page made by itself counts only from a page of the passport site.
class LoginPageBridge : public PageBridge
{
    Q_OBJECT
public:
    // `pageUrl` tells the address of the page that holds the bridge now.
    LoginPageBridge(LoginPageEvents* events, std::function<QUrl()> pageUrl, QObject* parent = nullptr);

    // Not a slot: pages cannot reach it.
    void setPassportBaseUrl(const QUrl& url) { m_passport = url; }

public slots:
    // {"ak","sk","userId","userName","password","rememberMe"}: handed on unparsed.
    void receiveLoginInfo(QString data);
    void receiveReloadUrlByWeb();
    // {"userName","password","vcode","rememberId"}: rememberId 1 remembers the sign-in.
    void receivePhoneLoginInfoByWeb(QString data);
    // {"userName"}
    void receiveReloadImageCodeByWeb(QString data);
    // {"url"}: http and https only.
    void receiveOpenUrlByWeb(QString data);

private:
    LoginPageEvents* m_events;
    std::function<QUrl()> m_pageUrl;
    QUrl m_passport;
};
