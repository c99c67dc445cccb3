/*
 * Builds the login view on a blank page with its bridge and event object, both owned by the view.
 * Pages are offered the bridge only once setSites has named the sites.
 */
#include "home/login/loginwebview.h"

#include "home/login/loginpagebridge.h"
#include "home/login/loginpageevents.h"

// The lambda runs at each check, so the bridge sees the page's current address.
LoginWebView::LoginWebView(QWidget* parent)
    : BridgeWebView(parent)
    , m_events(new LoginPageEvents(this))
    , m_bridge(new LoginPageBridge(m_events, [this] { return bridgedUrl(); }, this))
{
    setObjectName(QStringLiteral("webView"));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setUrl(QUrl(QStringLiteral("about:blank")));
}

void LoginWebView::setSites(const QString& passportBaseUrl, const QString& desktopBaseUrl,
                            const QString& userCenterBaseUrl)
{
    m_bridge->setPassportBaseUrl(QUrl(passportBaseUrl));
    setBridge(QStringLiteral("Jorv"), m_bridge,
              WebBridgeRule({ passportBaseUrl, desktopBaseUrl, userCenterBaseUrl }));
}
