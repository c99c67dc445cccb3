/*
 * Shows a web page in a fixed-size framed pop-up that is hidden rather than destroyed. The
 * constructor builds the form, then places the title bar and connects its close button. A caller
 * hands a page to loadUrl and opens the window through the show slot; the two are independent, and
 * until a page is loaded the view holds a blank one. Hiding it by whatever route ends in
 * hideEvent, which tells listeners.
 */
#include "shell/downloadappwidget.h"

#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytitlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebView>

DownloadAppWidget::DownloadAppWidget(QWidget* parent)
    : BaseWindow(parent)
{
    // Comes first because the title bar is sized from width() and raised over the children, and
    // m_webView is used below.
    buildForm();
    makeModalPopup();
    placeDialogTitleBar(titleBar, width(), 11, QColor(255, 255, 255, 0), MyTitleBar::TitleCloseOnly);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &DownloadAppWidget::slotPushButtonCloseClicked);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    m_webView->setAcceptDrops(false);
    centerOnScreen();
}

void DownloadAppWidget::buildForm()
{
    setObjectName(QStringLiteral("DownloadAppWidget"));
    setFixedSize(378, 548);
    setWindowTitle(QStringLiteral("下载App"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(10, 10, 9, 9);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(10);
    column->setContentsMargins(0, 10, 0, 0);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->addStretch();
    auto* label = new QLabel(QStringLiteral("提示"), this);
    label->setObjectName(QStringLiteral("label"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    top->addWidget(label);
    top->addStretch();
    column->addLayout(top);
    m_webView = new QWebView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setUrl(QUrl(QStringLiteral("about:blank")));
    // The stretch of 1 gives the page the height the heading leaves.
    column->addWidget(m_webView, 1);
    outer->addLayout(column);
}

void DownloadAppWidget::loadUrl(const QUrl& url)
{
    m_webView->load(url);
}

void DownloadAppWidget::slotPushButtonCloseClicked()
{
    hide();
}

void DownloadAppWidget::slotPushButtonShowClicked()
{
    // Placed before it is shown, so the window does not appear in one spot and jump to another.
    centerOnParent();
    show();
}

void DownloadAppWidget::paintEvent(QPaintEvent* event)
{
    // The base class paints first; the outline would otherwise be covered by it.
    BaseWindow::paintEvent(event);
    paintBodyOutline(QColor(236, 236, 236), Qt::white);
}

void DownloadAppWidget::hideEvent(QHideEvent* event)
{
    emit sigHide();
    BaseWindow::hideEvent(event);
}
