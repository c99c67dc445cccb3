/*
 * Turns calls from the login page into signals of LoginPageEvents, so the page never reaches the
 * login window directly. JSON data is parsed and its required texts are checked before a signal
 * goes out; a call that fails a check ends silently, and the page gets no answer. Only the
 * passport sign-in is judged by the page's address instead, and its text travels on unparsed.
 */
#include "home/login/loginpagebridge.h"

#include "home/bridge/webbridgerule.h"
#include "home/login/loginpageevents.h"

#include <QJsonObject>

LoginPageBridge::LoginPageBridge(LoginPageEvents* events, std::function<QUrl()> pageUrl, QObject* parent)
    : PageBridge(parent)
    , m_events(events)
    , m_pageUrl(std::move(pageUrl))
{
}

void LoginPageBridge::receiveLoginInfo(QString data)
{
    // The keys of a sign-in only come from the passport site itself.
    if (!m_pageUrl || !WebBridgeRule::isBelow(m_pageUrl(), m_passport))
        return;
    emit m_events->webLoginReceived(data);
}

void LoginPageBridge::receiveReloadUrlByWeb()
{
    emit m_events->reloadRequested();
}

void LoginPageBridge::receivePhoneLoginInfoByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    const QString userName = WebBridgeRule::textOf(object, QStringLiteral("userName"));
    const QString password = WebBridgeRule::textOf(object, QStringLiteral("password"));
    // Both texts must be there, but an empty vcode still passes, since an image code is not needed
    // for every sign-in.
    if (userName.isEmpty() || password.isEmpty())
        return;
    // Only exactly 1 remembers: 0 or 2 still signs in, with remember false.
    const bool remember = WebBridgeRule::numberOf(object, QStringLiteral("rememberId")) == 1.0;
    emit m_events->phoneLoginRequested(userName, password, WebBridgeRule::textOf(object, QStringLiteral("vcode")),
                                       remember);
}

void LoginPageBridge::receiveReloadImageCodeByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    const QString userName = WebBridgeRule::textOf(object, QStringLiteral("userName"));
    if (!userName.isEmpty())
        emit m_events->imageCodeRequested(userName);
}

void LoginPageBridge::receiveOpenUrlByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    const QUrl url(WebBridgeRule::textOf(object, QStringLiteral("url")), QUrl::TolerantMode);
    // QUrl lowercases the scheme, so "HTTPS" passes; a relative address has an empty scheme and is
    // dropped.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    emit m_events->openUrlRequested(url);
}
