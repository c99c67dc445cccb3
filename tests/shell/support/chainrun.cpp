/*
 * Runs a StartupChain inside a real event loop and reports how that loop ended. A 50 ms ticker
 * calls the test's step, and the exit code passed to the loop carries the result back to run(). An
 * event filter on the application, in place for the life of the ChainRun, collects the names of
 * shown windows. The free functions below let a step read and answer a message box.
 */
#include "tests/shell/support/chainrun.h"

#include "core/app/singleapplication.h"
#include "shell/framekit/messagedialog.h"
#include "shell/startupchain.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// These codes tell an end caused by the ticker from one the application chose itself, so the
// application must not exit with either of them.
constexpr int kSettledCode = 77;
constexpr int kTimedOutCode = 78;

MessageDialog* shownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<MessageDialog*>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

QString childText(QWidget* parent, const char* name)
{
    if (auto* label = parent->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    if (auto* button = parent->findChild<QPushButton*>(QLatin1String(name)))
        return button->text();
    return QString();
}

}  // namespace

ChainRun::ChainRun(SingleApplication& app)
    : m_app(app)
{
    // A filter on the application object sees events before their receivers do, whichever object
    // they are meant for.
    m_app.installEventFilter(this);
}

ChainRun::~ChainRun()
{
    m_app.removeEventFilter(this);
}

bool ChainRun::eventFilter(QObject* watched, QEvent* event)
{
    // The type check makes the cast below valid; a window shown twice is listed twice.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            m_shown << widget->objectName();
    }
    return QObject::eventFilter(watched, event);
}

ChainRun::End ChainRun::run(const std::function<bool(StartupChain&)>& step, int timeoutMs,
                            const std::function<void(StartupChain&)>& built)
{
    // Cleared before the chain is built, so windows shown by its constructor or by `built` count
    // too.
    m_shown.clear();
    auto chain = std::make_unique<StartupChain>(m_app);
    if (built)
        built(*chain);
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer ticker;
    bool stepping = false;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (stepping)
            return;  // a step that opened a loop of its own
        stepping = true;
        // The step is asked before the clock, so a step that succeeds on a late tick still counts
        // as settled.
        if (step(*chain))
            QCoreApplication::exit(kSettledCode);
        else if (elapsed.elapsed() > timeoutMs)
            QCoreApplication::exit(kTimedOutCode);
        stepping = false;
    });
    ticker.start(50);
    const int code = QApplication::exec();
    ticker.stop();
    // The chain is destroyed after its loop has ended and before the caller learns the result.
    chain.reset();
    if (code == kSettledCode)
        return Settled;
    if (code == kTimedOutCode)
        return TimedOut;
    // Whatever other code comes back means that the application left the loop by itself.
    return Quit;
}

QStringList visibleMessageBox()
{
    MessageDialog* box = shownBox();
    if (!box)
        return {};
    return { childText(box, "label_title"), childText(box, "label_mainInfo"), childText(box, "pushButton_yes") };
}

// Also false when the box has no yes button.
bool answerMessageBox()
{
    MessageDialog* box = shownBox();
    if (!box)
        return false;
    if (auto* yes = box->findChild<QPushButton*>(QStringLiteral("pushButton_yes"))) {
        yes->click();
        return true;
    }
    return false;
}
