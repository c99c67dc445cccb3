/*
 * Sets up a web view that starts on a blank page and owns both the bridge object and the event
 * object it reports to. The constructor only creates the two; setSites offers the bridge to pages,
 * so it has to run before a page can use "Jorv". m_events must stay declared ahead of m_bridge,
 * whose construction uses it.
 */
#include "home/page/homewebview.h"

#include "home/page/homepagebridge.h"
#include "home/page/homepageevents.h"

const char* const HomeWebView::kIndexPage = "qrc:/html/index.html";
const char* const HomeWebView::kErrorPage = "qrc:/html/Jorv_err.html";

HomeWebView::HomeWebView(QWidget* parent)
    : BridgeWebView(parent)
    , m_events(new HomePageEvents(this))
    , m_bridge(new HomePageBridge(m_events, this))
{
    setObjectName(QStringLiteral("webView"));
    setMinimumSize(780, 480);
    setStyleSheet(QStringLiteral("background-color:#262B30;"));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setUrl(QUrl(QStringLiteral("about:blank")));
}

void HomeWebView::setSites(const QString& passportBaseUrl, const QString& desktopBaseUrl,
                           const QString& userCenterBaseUrl)
{
    WebBridgeRule rule({ passportBaseUrl, desktopBaseUrl, userCenterBaseUrl });
    // The error page's retry link asks for the current content again.
    rule.allowBuiltInPage(QUrl(QString::fromLatin1(kErrorPage)));
    setBridge(QStringLiteral("Jorv"), m_bridge, rule);
}
