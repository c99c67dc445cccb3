#pragma once

#include "home/bridge/bridgewebview.h"

class LoginPageBridge;
class LoginPageEvents;

// The web view of the login window: no context menu, no drops, and the login page's bridge
// offered as "Jorv" to the pages of the service's three sites.
class LoginWebView : public BridgeWebView
{
    Q_OBJECT
public:
    explicit LoginWebView(QWidget* parent = nullptr);

    // The sites' base URLs (each ending with "/"); the passport site's pages may also sign in.
    void setSites(const QString& passportBaseUrl, const QString& desktopBaseUrl, const QString& userCenterBaseUrl);

    // What the page asked for.
    LoginPageEvents* events() const { return m_events; }
    LoginPageBridge* bridge() const { return m_bridge; }

private:
    LoginPageEvents* m_events;
    LoginPageBridge* m_bridge;
};
