/*
 * Polls the home tab's web view until a catalogue page has recorded the message it was sent. Both
 * the address the bridge is bound to and the page's own script state must agree, since either can
 * be ready before the other.
 */
#include "tests/shell/support/hometabprobe.h"

#include "core/context/contexttask.h"
#include "home/homelayoutwidget.h"
#include "home/homewidget.h"
#include "home/page/homewebview.h"
#include "shell/mainwidget.h"

#include <QWebFrame>
#include <QtTest>

bool HomeTabProbe::waitForCatalogue(const MainWidget& main, int ms)
{
    HomeWebView* view = main.homeLayoutWidget()->homeWidget()->webView();
    const auto sent = [view] {
        return view->bridgedUrl().toString().startsWith(ContextTask::desktopBaseUrl())
            && view->page()
                   ->mainFrame()
                   ->evaluateJavaScript(QStringLiteral(
                       "typeof received !== 'undefined' && JSON.stringify(received).indexOf('receiveInfoByQt') >= 0"))
                   .toBool();
    };
    QElapsedTimer waited;
    waited.start();
    // Checks before looking at the clock, so a page that is already ready passes even with `ms` at
    // 0; qWait() keeps events running meanwhile.
    while (!sent()) {
        if (waited.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}
