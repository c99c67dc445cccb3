#pragma once

#include "shell/framekit/basewindow.h"

#include <QUrl>

class QWebView;

// The membership web pop-up: a small modal window with the service's membership page, the road
// to that page on the legacy-xp OS profile. The page is loaded once and kept as the user leaves
// it; it gets no bridge, so it cannot call into the program.
class DownloadAppWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit DownloadAppWidget(QWidget* parent = nullptr);

    void loadUrl(const QUrl& url);
    QWebView* webView() const { return m_webView; }

public slots:
    void slotPushButtonCloseClicked();
    void slotPushButtonShowClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();

    QWebView* m_webView = nullptr;
};
