#pragma once

#include "home/bridge/bridgewebview.h"

class HomePageBridge;
class HomePageEvents;

// The web view of the home tab: no context menu, no drops, and the catalogue pages' bridge
// offered as "Jorv" to the pages of the service's three sites and to the built-in error page.
class HomeWebView : public BridgeWebView
{
    Q_OBJECT
public:
    static const char* const kIndexPage;  // "qrc:/html/index.html"
    static const char* const kErrorPage;  // "qrc:/html/Jorv_err.html"

    explicit HomeWebView(QWidget* parent = nullptr);

    // The sites' base URLs (each ending with "/").
    void setSites(const QString& passportBaseUrl, const QString& desktopBaseUrl, const QString& userCenterBaseUrl);

    // What the pages asked for.
    HomePageEvents* events() const { return m_events; }
    HomePageBridge* bridge() const { return m_bridge; }

private:
    HomePageEvents* m_events;
    HomePageBridge* m_bridge;
};
