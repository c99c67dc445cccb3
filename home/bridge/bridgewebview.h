#pragma once

#include "home/bridge/webbridgerule.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebView>

class PageBridge;
class QWebInspector;

// A web view that offers its pages a bridge object under a window-object name, following the
// rule of WebBridgeRule: after every load of the main frame the bridge is added to that frame
// when the page lies below one of the service's sites; a page elsewhere, a sub-frame, or a page
// still loading never sees it. The program calls page functions only in a page that holds the
// bridge.
class BridgeWebView : public QWebView
{
    Q_OBJECT
public:
    explicit BridgeWebView(QWidget* parent = nullptr);
    ~BridgeWebView() override;

    // The view does not own the bridge.
    void setBridge(const QString& name, PageBridge* bridge, const WebBridgeRule& rule);
    WebBridgeRule rule() const { return m_rule; }

    // The address of the page that holds the bridge now; empty while none does.
    QUrl bridgedUrl() const { return m_bridgedUrl; }

    // Calls `function` of the page with one text (see WebBridgeRule::pageCall). False, and
    // nothing called, when the current page does not hold the bridge.
    bool callPage(const QString& function, const QString& text);
    // The same for a page function without an argument: "function()".
    bool callPage(const QString& function);

    // Opens the page inspector as a dialog of `owner` (developer extras are switched on).
    void openInspector(QWidget* owner);

signals:
    // The bridge was added to the page at `url` (after its load finished).
    void bridgeAttached(QUrl url);

private:
    void onMainFrameLoaded();

    QString m_name;
    QPointer<PageBridge> m_bridge;
    WebBridgeRule m_rule;
    QUrl m_bridgedUrl;
    QPointer<QWebInspector> m_inspector;
};
