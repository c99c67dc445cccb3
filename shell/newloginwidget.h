#pragma once

#include "shell/framekit/basewindow.h"

#include <QMap>
#include <QString>
#include <QUrl>

class LoginWebView;
class MyNTPTime;
class QVBoxLayout;
class TimeErrorWidget;

// The web login window. It shows the passport site's login page, whose bridge lets the page sign
// in with a phone number and password (the window sends the request) or hand over a sign-in it
// made itself. A positive login answer hides the window and shows the main window; otherwise the
// page is told the message. Created hidden at start-up, it loads its page and checks the local
// clock at once; a wrong clock, or a time server that cannot be looked up, puts the error page in
// place of the login page.
class NewLoginWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit NewLoginWidget(QWidget* parent = nullptr);

    // The login page address last built.
    QString loginUrl() const { return m_loginUrl; }
    LoginWebView* webView() const { return m_webView; }
    TimeErrorWidget* timeErrorPage() const { return m_timeErrorPage; }

    // Builds the login page address and loads it.
    void loadLoginPage();

signals:
    void sendDeviceInfo(QString deviceType, QString deviceId);
    void sigShowMainWidget();

public slots:
    void slotUrlChanged(QUrl url);
    void receiveReloadUrlByWeb();
    void slotLoginReply(bool ok, QString msg, bool remember);
    void slotImageCodeReply(bool ok, QString text);
    void slotShowLogin(int code);
    void slotWidgetReShow();
    void slotClose();
    void slotFalseCode();
    void slotLocalTimeStatus(bool isRight);
    void slotLookupHostFail();
    void slotVersionUpdateType(bool ret, QMap<QString, QString> map);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void showErrorPage();

    QString m_loginUrl;
    LoginWebView* m_webView = nullptr;
    QVBoxLayout* m_errorLayout = nullptr;
    TimeErrorWidget* m_timeErrorPage = nullptr;
    MyNTPTime* m_clockCheck = nullptr;
    bool m_errorPageShown = false;
};
