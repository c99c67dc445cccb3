#include "home/bridge/bridgewebview.h"

#include "home/bridge/pagebridge.h"

#include <QWebFrame>
#include <QWebInspector>
#include <QWebPage>
#include <QWebSettings>

BridgeWebView::BridgeWebView(QWidget* parent)
    : QWebView(parent)
{
    QWebFrame* frame = page()->mainFrame();
    connect(frame, &QWebFrame::loadFinished, this, &BridgeWebView::onMainFrameLoaded);
    // A new document starts without the bridge (its window object is new).
    connect(frame, &QWebFrame::javaScriptWindowObjectCleared, this, [this] { m_bridgedUrl = QUrl(); });
}

BridgeWebView::~BridgeWebView()
{
    // The page still reports its stopped load while it goes with the view: not to this object.
    disconnect(page()->mainFrame(), nullptr, this, nullptr);
}

void BridgeWebView::setBridge(const QString& name, PageBridge* bridge, const WebBridgeRule& rule)
{
    m_name = name;
    m_bridge = bridge;
    m_rule = rule;
}

void BridgeWebView::onMainFrameLoaded()
{
    // Whatever the result of the load: the address the frame shows now decides.
    QWebFrame* frame = page()->mainFrame();
    const QUrl url = frame->url();
    if (!m_bridge || m_name.isEmpty() || !m_rule.allows(url)) {
        m_bridgedUrl = QUrl();
        return;
    }
    frame->addToJavaScriptWindowObject(m_name, m_bridge, QWebFrame::QtOwnership);
    m_bridgedUrl = url;
    emit bridgeAttached(url);
}

bool BridgeWebView::callPage(const QString& function, const QString& text)
{
    if (!m_bridgedUrl.isValid())
        return false;
    page()->mainFrame()->evaluateJavaScript(WebBridgeRule::pageCall(function, text));
    return true;
}

bool BridgeWebView::callPage(const QString& function)
{
    if (!m_bridgedUrl.isValid())
        return false;
    page()->mainFrame()->evaluateJavaScript(function + QStringLiteral("()"));
    return true;
}

void BridgeWebView::openInspector(QWidget* owner)
{
    page()->settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    if (!m_inspector) {
        m_inspector = new QWebInspector(owner);
        m_inspector->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
        m_inspector->setMinimumSize(800, 800);
    }
    m_inspector->setPage(page());
    m_inspector->show();
}
