/*
 * Sends the version requests at construction and turns their answers into one of three outcomes:
 * this window shown as an update question, a hand-over to the updater program, or the login step.
 * The version control answer only fills in the address and the two update flags;
 * slotErrorCollectClose reads those flags later, so it has to come after the answer for the answer
 * to count. The online update answer is sorted by the first character of its message and either
 * lets the start-up go on or starts the launcher, whose result comes back to updaterFinished.
 */
#include "shell/updatesystemwidget.h"

#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "core/update/updatemonitor.h"
#include "core/util/fileversion.h"
#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/shellquestion.h"
#include "shell/updaterlauncher.h"
#include "shell/updateswitch.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont yaHei(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QLabel* centredLabel(QWidget* parent, const char* name, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:#D0D0D0;background-color:transparent;"));
    // Plain text keeps Qt from guessing whether the string is markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// The styles passed in use a radius of 15, which fits because half of the fixed height of 32 is
// 16. A lower button would need a smaller radius.
QPushButton* roundButton(QWidget* parent, const char* name, const QString& text, const QString& style)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(120, 32);
    button->setFont(yaHei(9));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

}  // namespace

UpdateSystemWidget::UpdateSystemWidget(QWidget* parent)
    : BaseWindow(parent)
    , m_url(ContextTask::userCenterBaseUrl())
    , m_launcher(new UpdaterLauncher(this))
{
    buildForm();
    setWindowTitle(QStringLiteral("版本升级"));
    setAttribute(Qt::WA_TranslucentBackground);
    // This has to follow buildForm, which resizes the window: only then is width() the 422 that
    // the title bar is placed for.
    placeDialogTitleBar(titleBar, width(), 10, QColor(38, 43, 48, 255), MyTitleBar::TitleCloseOnly);
    connect(titleBar, &MyTitleBar::signalButtonMinClicked, this, &BaseWindow::onButtonMinClicked);
    connect(titleBar, &MyTitleBar::signalButtonRestoreClicked, this, &BaseWindow::onButtonRestoreClicked);
    connect(titleBar, &MyTitleBar::signalButtonMaxClicked, this, &BaseWindow::onButtonMaxClicked);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &BaseWindow::onButtonCloseClicked);
    connect(m_launcher, &UpdaterLauncher::finished, this, &UpdateSystemWidget::updaterFinished);

    // The window can be dragged by its two texts.
    m_labelTitle->installEventFilter(this);
    m_labelContext->installEventFilter(this);

    const QString version = clientVersion();
    ContextTask* context = ContextTask::getInstance();
    // Only one answer is wired to this window: the online update's with the switch on, the version
    // control's with it off.
    if (UpdateSwitch::isOn()) {
        ContextTask::checkVersionControl(version, true);
        ContextTask::checkVersionUpdate(version, true);
        connect(context, &ContextTask::sigVersionUpdate, this, &UpdateSystemWidget::slotVersionUpdate);
    } else {
        ContextTask::checkVersionControl(version, true);
        connect(context, &ContextTask::sigVersionControl, this, &UpdateSystemWidget::slotVersionControl);
    }
    centerOnScreen();
}

void UpdateSystemWidget::buildForm()
{
    setObjectName(QStringLiteral("UpdateSystemWidget"));
    resize(422, 264);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The selector is the object name set above. Renaming the widget without changing the sheet
    // would lose the rounded corners, and dropping the selector would pass the rule on to the
    // children.
    widget->setStyleSheet(QStringLiteral("#widget{border-radius:4px;}"));
    outer->addWidget(widget);

    auto* rows = new QVBoxLayout(widget);
    rows->setObjectName(QStringLiteral("verticalLayout_9"));
    // The title bar is not part of this layout; the large top margin leaves room for it.
    rows->setContentsMargins(10, 50, 10, 10);

    auto* titleRow = new QHBoxLayout();
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleRow->setSpacing(10);
    titleRow->addStretch();
    m_labelTitle = centredLabel(widget, "label_title", QStringLiteral("发现新版本"), yaHei(18, true));
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    rows->addLayout(titleRow);

    auto* contextRow = new QHBoxLayout();
    contextRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    contextRow->addStretch();
    m_labelContext = centredLabel(widget, "label_context", QStringLiteral("  是否前去下载最新版本?"), yaHei(14));
    contextRow->addWidget(m_labelContext);
    contextRow->addStretch();
    rows->addLayout(contextRow);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttonRow->setSpacing(40);
    // The widths are tight: 422 less the outer margins of 20 and these of 120 leaves 282, and two
    // buttons of 120 with a gap of 40 take 280. Longer captions need a wider window.
    buttonRow->setContentsMargins(60, 0, 60, 0);
    m_pushButtonCancel = roundButton(
        widget, "pushButton_cancel", QStringLiteral("朕偏不"),
        QStringLiteral("QPushButton{color:black;background-color:rgb(202, 202, 202);border-radius:15px;}"
                       "QPushButton:hover{background-color:rgb(160, 160, 160);}"
                       "QPushButton:pressed{background-color:rgb(160, 160, 160);padding-left:3px;padding-top:3px;}"));
    m_pushButtonDown = roundButton(
        widget, "pushButton_down", QStringLiteral("带朕去看看"),
        QStringLiteral("QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:15px;}"
                       "QPushButton:hover{background-color:rgb(47, 172, 237);}"
                       "QPushButton:pressed{background-color:rgb(14, 135, 228);padding-left:3px;padding-top:3px;}"));
    buttonRow->addWidget(m_pushButtonCancel);
    buttonRow->addWidget(m_pushButtonDown);
    rows->addLayout(buttonRow);
    // The buttons keep clear of the body's lower edge (the bottom margin is the shadow band).
    rows->addSpacing(22);

    connect(m_pushButtonDown, &QPushButton::clicked, this, &UpdateSystemWidget::on_pushButton_down_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &UpdateSystemWidget::on_pushButton_cancel_clicked);
}

// A failed answer changes no field, so the address from the constructor stays. With isNeedUpdate
// "true" the update is optional unless updateForce is exactly "1": "true" and "1" give needed but
// not optional, which later hides the cancel button, while a missing updateForce leaves it
// optional. The finished signal goes out in every case, because the start-up waits for an answer
// and not for a good one.
void UpdateSystemWidget::slotVersionControl(bool ok, QMap<QString, QString> data)
{
    if (ok) {
        const QString needUpdate = data.value(QStringLiteral("isNeedUpdate"));
        if (needUpdate == QLatin1String("true")) {
            m_url = data.value(QStringLiteral("url"));
            m_updateNeeded = true;
            m_updateOptional = data.value(QStringLiteral("updateForce")) != QLatin1String("1");
        }
        if (needUpdate == QLatin1String("false"))
            m_updateNeeded = false;
        else
            centerOnScreen();
    }
    emit sigVersionControlFinished();
}

// A failed request or a message starting with "!" just lets the start-up go on. "0" does the same
// and also passes the data on with false. "1" and "X" do not emit the finished signal; they go to
// the updater, and the outcome follows from updaterFinished.
void UpdateSystemWidget::slotVersionUpdate(bool ret, QString message, QMap<QString, QString> map)
{
    if (!ret || message.startsWith(QLatin1Char('!'))) {
        emit sigVersionControlFinished();
    } else if (message.startsWith(QLatin1Char('0'))) {
        emit sigVersionControlFinished();
        emit sigVersionUpdateType(false, map);
    } else if (message.startsWith(QLatin1Char('1'))) {
        handOverToUpdater({ QStringLiteral("N"), map.value(QStringLiteral("configureFileUrl")) });
    } else if (message.startsWith(QLatin1Char('X'))) {
        handOverToUpdater(
            { QStringLiteral("F"), map.value(QStringLiteral("versionStr")), map.value(QStringLiteral("url")) });
    }
}

// No prompt is passed, so the launcher's default of null applies. A second answer that arrives
// while the checks run is ignored by the launcher.
void UpdateSystemWidget::handOverToUpdater(const QStringList& arguments)
{
    m_launcher->start(ContextTask::updaterPath(), arguments);
}

// Both outcomes end in the same signal with true and an empty map; the "0" answer is the one that
// sends false. On failure the user is told and the monitor stopped before that signal goes out.
void UpdateSystemWidget::updaterFinished(bool started)
{
    if (!started) {
        ShellQuestion::updateFailed(this);
        stopUpdateMonitor();
    }
    // The updater has the update now (or the client cannot be updated): the client ends.
    emit sigVersionUpdateType(true, {});
}

void UpdateSystemWidget::slotErrorCollectClose()
{
    // Set before the window is shown, so a forced update never appears with a way to decline it.
    m_pushButtonCancel->setVisible(m_updateOptional);
    if (m_updateNeeded) {
        show();
        return;
    }
    loginDecision();
}

// Shared by the case without an update and by the cancel button. A code other than AutoLoginValid
// travels with the signal, so the receiver can tell why no automatic login took place.
void UpdateSystemWidget::loginDecision()
{
    const int code = ContextTask::checkAutoLogin();
    if (code == AutoLoginValid)
        ContextTask::autoLogin();
    else
        emit sigShowLoginWidget(code);
    hide();
}

void UpdateSystemWidget::on_pushButton_cancel_clicked()
{
    loginDecision();
}

// The window is only hidden here; slotOpenWebFinish closes it.
void UpdateSystemWidget::on_pushButton_down_clicked()
{
    ContextTask::openWebUrl(m_url, true);
    hide();
}

void UpdateSystemWidget::slotOpenWebFinish()
{
    close();
    // This frees the native window and those of its children. The C++ object and its fields live
    // on until the object is deleted.
    destroy(true, true);
}

// Moves and releases over the two labels go to the window's own handlers and stop there; a press
// takes the normal route. The event is passed on unchanged, so its local position is relative to
// the label, and only the global position holds for the window as well.
bool UpdateSystemWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_labelTitle || watched == m_labelContext) {
        if (event->type() == QEvent::MouseMove) {
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            return true;
        }
    }
    return BaseWindow::eventFilter(watched, event);
}

void UpdateSystemWidget::closeEvent(QCloseEvent* event)
{
    hide();
    BaseWindow::closeEvent(event);
}
