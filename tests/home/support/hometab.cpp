/*
 * Builds a visible home tab for one signed-in pupil and drives the page in its web view by script.
 * The constructor prepares the scope, the sign-in and the signal relays; start() then hands over
 * the grade, which brings up the page. Clicks, bridge calls and the list of received calls go
 * through js(). The waits share waitFor(), which keeps the event loop running so that replies and
 * page loads can proceed.
 */
#include "tests/home/support/hometab.h"

#include "core/context/contexttask.h"
#include "home/homelayoutwidget.h"
#include "home/homewidget.h"
#include "home/page/homewebview.h"
#include "tests/shell/support/shellcontext.h"
#include "tests/support/api/standinsession.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebFrame>
#include <QtTest>

const char* const HomeTab::kPupil = "6160";

HomeTab::HomeTab(const QString& scope, const QString& uid)
    : m_scope(scope)
{
    // The scope, the sign-in and the user id are set before the widget is made, so it never exists
    // without a pupil.
    ShellContext::useScope(scope);
    signInOnStandIn(scope, uid, QStringLiteral("AK-home-") + uid, QStringLiteral("sk-Home_") + uid);
    ShellContext::setUserId(uid);
    m_host = std::make_unique<HomeLayoutWidget>();
    m_host->setUserId(uid);
    m_host->setVersion(QStringLiteral("2.0.14"));
    // No modal file dialog in a test: a save is cancelled unless a test answers for the pupil.
    home()->setSaveFileNamePrompt([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    // What the main window relays to the tab.
    ContextTask* context = ContextTask::getInstance();
    // The context outlives each tab; with the widget as receiver, Qt drops these connections when
    // the tab is destroyed.
    QObject::connect(context, &ContextTask::sigOpenWebViewUrl, m_host.get(), &HomeLayoutWidget::sigOpenWebViewUrl);
    QObject::connect(context, &ContextTask::sigUserInfo, m_host.get(), &HomeLayoutWidget::sigUserInfo);
    m_host->resize(1240, 780);
    // isVisible() is true only when the parents are shown too, so tests of the progress bar depend
    // on this.
    m_host->show();
}

// Defined here because the header only forward-declares HomeLayoutWidget, and unique_ptr needs the
// complete type to delete it.
HomeTab::~HomeTab() = default;

HomeWidget* HomeTab::home() const
{
    return m_host->homeWidget();
}

QString HomeTab::desktopBase() const
{
    return ShellContext::siteBase(m_scope, QStringLiteral("desktop"));
}

bool HomeTab::waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the time, so one that already holds returns at once, and one
    // that comes true during the last pause still counts.
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool HomeTab::start(int gradeId)
{
    emit m_host->sigUserInfo(true, { { QStringLiteral("gradeId"), QString::number(gradeId) } });
    return waitFor([this] {
        return home()->webView()->bridgedUrl().toString().startsWith(desktopBase())
            && !received(QStringLiteral("receiveInfoByQt")).isEmpty();
    });
}

QVariant HomeTab::js(const QString& script) const
{
    return home()->webView()->page()->mainFrame()->evaluateJavaScript(script);
}

QStringList HomeTab::received(const QString& function) const
{
    // The list crosses over as JSON text. The typeof test keeps a page without the list from
    // raising a script error.
    const QVariant list = js(QStringLiteral("typeof received === 'undefined' ? '[]' : JSON.stringify(received)"));
    QStringList texts;
    for (const QJsonValue& call : QJsonDocument::fromJson(list.toString().toUtf8()).array()) {
        if (call.toObject().value(QStringLiteral("fn")).toString() == function)
            texts << call.toObject().value(QStringLiteral("text")).toString();
    }
    return texts;
}

QString HomeTab::pageUrl() const
{
    return home()->webView()->page()->mainFrame()->url().toString();
}

bool HomeTab::waitForPage(const QString& path, int ms) const
{
    return waitFor(
        [this, path] {
            const QUrl bridged = home()->webView()->bridgedUrl();
            return bridged.isValid() && bridged.adjusted(QUrl::RemoveQuery).toString().endsWith(path)
                && js(QStringLiteral("document.readyState")).toString() == QLatin1String("complete");
        },
        ms);
}

bool HomeTab::waitForCalls(const QString& function, int count, int ms) const
{
    // Counts from the start of the page's list, earlier calls included, and accepts more than
    // asked for.
    return waitFor([this, function, count] { return received(function).size() >= count; }, ms);
}

QString HomeTab::callBridge(const QString& method, const QString& json) const
{
    // Both texts as script string literals.
    const auto literal = [](const QString& text) {
        // The text is wrapped in a one-element array, which JSON escapes, and the brackets are cut
        // off: ["a"] leaves "a" with its quotes.
        const QString array = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
        return array.mid(1, array.size() - 2);
    };
    // The two-argument arg() fills both places in one pass, so a "%2F" inside a text is not taken
    // for a placeholder.
    return js(QStringLiteral("callBridge(%1, %2)").arg(literal(method), literal(json))).toString();
}

void HomeTab::click(const QString& elementId) const
{
    // The script's result is dropped, so an unknown id shows only in what the test checks next.
    js(QStringLiteral("document.getElementById('%1').click()").arg(elementId));
}
