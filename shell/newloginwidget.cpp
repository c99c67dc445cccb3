/*
 * Connects the login web page with ContextTask: requests from the page's bridge become ContextTask
 * calls, and the replies return through slotLoginReply() and slotImageCodeReply(), which hand over
 * to the main window or call a named function of the page. The clock check runs alongside and can
 * put the error page in front through showErrorPage(); m_errorPageShown then keeps address changes
 * from altering the title bar. buildForm() has to run first in the constructor, because the rest
 * uses the web view and the layout it creates.
 */
#include "shell/newloginwidget.h"

#include "core/context/contexttask.h"
#include "home/login/loginpageevents.h"
#include "home/login/loginwebview.h"
#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/myntptime.h"
#include "shell/timeerrorwidget.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

const char* const kWrongMessageFunction = "receiveWrongMsgByQt";
const char* const kImageCodeFunction = "receiveImageCodeByQt";

}  // namespace

NewLoginWidget::NewLoginWidget(QWidget* parent)
    : BaseWindow(parent)
{
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);

    // width() is already 722 here, because buildForm() has fixed the size.
    placeDialogTitleBar(titleBar, width(), 10, QColor(255, 255, 255, 255), MyTitleBar::TitleLogin);
    titleBar->setBottomLine(true);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &BaseWindow::onButtonCloseClicked);
    connect(titleBar, &MyTitleBar::signalButtonBackClicked, m_webView, &QWebView::back);
    connect(titleBar, &MyTitleBar::signalButtonUpdateClicked, m_webView, &QWebView::reload);
    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigLoginReplay, this, &NewLoginWidget::slotLoginReply);
    connect(context, &ContextTask::sigImageCodeReply, this, &NewLoginWidget::slotImageCodeReply);
    setResizable(false);

    // The clock check; its error page waits hidden above the web view.
    m_timeErrorPage = new TimeErrorWidget();
    connect(m_timeErrorPage, &TimeErrorWidget::closeLoginWight, this, &NewLoginWidget::slotClose);
    // The error page was made without a parent; adding it to this nested layout gives it the
    // widget that holds the layout as parent, which then owns it.
    m_errorLayout->addWidget(m_timeErrorPage);
    m_timeErrorPage->hide();
    m_clockCheck = new MyNTPTime(ContextTask::timeServerHost(), quint16(ContextTask::timeServerPort()), this);
    connect(m_clockCheck, &MyNTPTime::localTimeStatus, this, &NewLoginWidget::slotLocalTimeStatus);
    connect(m_clockCheck, &MyNTPTime::sigLookupHostFail, this, &NewLoginWidget::slotLookupHostFail);
    // Started only after both outcomes are connected, so neither can be missed.
    m_clockCheck->start();

    // What the login page asks for through its bridge.
    m_webView->setSites(ContextTask::passportBaseUrl(), ContextTask::desktopBaseUrl(),
                        ContextTask::userCenterBaseUrl());
    LoginPageEvents* page = m_webView->events();
    // The lambdas use nothing of the window, but naming it as context ends these connections when
    // it is destroyed.
    connect(page, &LoginPageEvents::phoneLoginRequested, this,
            [](QString userName, QString password, QString imageCode, bool remember) {
                ContextTask::login(userName, password, imageCode, remember, true);
            });
    connect(page, &LoginPageEvents::webLoginReceived, this,
            [](QString json) { ContextTask::parseWebLogin(json, true); });
    connect(page, &LoginPageEvents::imageCodeRequested, this,
            [](QString userName) { ContextTask::getImageCode(userName, true); });
    connect(page, &LoginPageEvents::openUrlRequested, this, [](QUrl url) { QDesktopServices::openUrl(url); });
    connect(page, &LoginPageEvents::reloadRequested, this, &NewLoginWidget::receiveReloadUrlByWeb);

    loadLoginPage();
    centerOnScreen();
    connect(m_webView, &QWebView::urlChanged, this, &NewLoginWidget::slotUrlChanged);
}

void NewLoginWidget::buildForm()
{
    setObjectName(QStringLiteral("NewLoginWidget"));
    setFixedSize(722, 462);
    setWindowTitle(QStringLiteral("登录"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(widget);
    auto* inner = new QVBoxLayout(widget);
    inner->setObjectName(QStringLiteral("verticalLayout_3"));
    inner->setSpacing(0);
    inner->setContentsMargins(10, 10, 10, 10);
    auto* webViewLayout = new QVBoxLayout();
    webViewLayout->setObjectName(QStringLiteral("webViewLayout"));
    webViewLayout->setSpacing(4);
    // The top margin of 40 leaves a strip for the title bar. Together with the 10-pixel margins of
    // the layout around it, the 722 x 462 window leaves 700 x 401 for the web view.
    webViewLayout->setContentsMargins(1, 40, 1, 1);
    inner->addLayout(webViewLayout);
    m_errorLayout = new QVBoxLayout();
    m_errorLayout->setObjectName(QStringLiteral("verticalLayout_Error"));
    m_errorLayout->setSpacing(0);
    webViewLayout->addLayout(m_errorLayout);
    m_webView = new LoginWebView(widget);
    m_webView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    webViewLayout->addWidget(m_webView);
}

void NewLoginWidget::loadLoginPage()
{
    // The address is kept in m_loginUrl because slotWidgetReShow() loads it again without
    // rebuilding it. The device id is appended as it is, with no escaping here.
    m_loginUrl = ContextTask::passportBaseUrl() + QStringLiteral("deskThirdLogin?device_type=3&device_id=")
        + ContextTask::deviceId();
    m_webView->setUrl(QUrl(m_loginUrl));
}

void NewLoginWidget::receiveReloadUrlByWeb()
{
    loadLoginPage();
}

void NewLoginWidget::slotLoginReply(bool ok, QString msg, bool remember)
{
    Q_UNUSED(remember)
    if (ok) {
        // On success the window goes away before the main window is asked for, so the two are not
        // on screen together.
        hide();
        ContextTask::uploadTodayLearn(true);
        emit sigShowMainWidget();
        return;
    }
    // Also after a failed automatic login, when the window was never shown.
    show();
    m_webView->callPage(QString::fromLatin1(kWrongMessageFunction), msg);
}

void NewLoginWidget::slotImageCodeReply(bool ok, QString text)
{
    // The one text argument serves both outcomes: the image code on success, the message on
    // failure. The function name tells the page which it gets.
    m_webView->callPage(QString::fromLatin1(ok ? kImageCodeFunction : kWrongMessageFunction), text);
}

void NewLoginWidget::slotUrlChanged(QUrl url)
{
    // Over the error page the title bar keeps only its close button.
    if (m_errorPageShown)
        return;
    const QString loginPage = ContextTask::desktopBaseUrl() + QStringLiteral("view/login/desktop_login.html");
    // The comparison is exact: the same address with a query or fragment added counts as another
    // page and shows the back button.
    titleBar->setBackButtonVisible(url.toString() != loginPage);
}

void NewLoginWidget::slotShowLogin(int code)
{
    Q_UNUSED(code)
    show();
}

void NewLoginWidget::slotWidgetReShow()
{
    resize(722, 462);
    // Relies on m_loginUrl being set, which holds from the constructor's call of loadLoginPage()
    // on.
    m_webView->setUrl(QUrl(m_loginUrl));
    show();
    setFocus(Qt::OtherFocusReason);
}

void NewLoginWidget::slotClose()
{
    close();
    // destroy() frees the native window, not this object, so the signal connections outlive it. It
    // comes after close(), which still needs the window to deliver closeEvent().
    destroy(true, true);
}

void NewLoginWidget::slotFalseCode()
{
    receiveReloadUrlByWeb();
}

// Both pages sit in one column, and a hidden widget takes no room in it, so showing one and hiding
// the other swaps them. The flag is not cleared anywhere in the class, so the title bar keeps its
// close-only form through later address changes.
void NewLoginWidget::showErrorPage()
{
    m_errorPageShown = true;
    m_timeErrorPage->show();
    m_webView->hide();
    titleBar->setTitleBarType(MyTitleBar::TitleCloseOnly);
}

void NewLoginWidget::slotLocalTimeStatus(bool isRight)
{
    if (isRight)
        return;
    showErrorPage();
    m_timeErrorPage->setTimeError();
}

void NewLoginWidget::slotLookupHostFail()
{
    showErrorPage();
    m_timeErrorPage->setLookupError();
}

// Only the flag counts: true closes the window but, unlike slotClose(), keeps its native window.
void NewLoginWidget::slotVersionUpdateType(bool ret, QMap<QString, QString> map)
{
    Q_UNUSED(map)
    if (ret)
        close();
}

void NewLoginWidget::keyPressEvent(QKeyEvent* event)
{
    // The page inspector is a developer's tool: only when config.ini asks for it.
    const Qt::KeyboardModifiers held = event->modifiers();
    // Ctrl+Alt+H opens the inspector, also with further modifiers such as Shift held. The key
    // event goes on to the base class either way.
    if (ContextTask::webInspectorEnabled() && event->key() == Qt::Key_H && (held & Qt::ControlModifier)
        && (held & Qt::AltModifier))
        m_webView->openInspector(this);
    BaseWindow::keyPressEvent(event);
}

void NewLoginWidget::paintEvent(QPaintEvent* event)
{
    BaseWindow::paintEvent(event);
}

void NewLoginWidget::closeEvent(QCloseEvent* event)
{
    hide();
    BaseWindow::closeEvent(event);
}
