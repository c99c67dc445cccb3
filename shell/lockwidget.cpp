/*
 * Shows one dialog in two modes, for setting a lock password and for entering it again. The slots
 * that open it show the window and then call setMode, which chooses the visible fields and button.
 * The Lock button stores the accepted password in m_lockPassword, and the Unlock button compares
 * against it. The dialog locks nothing itself: it emits signals and hides, and every hide also
 * emits sigHide.
 */
#include "shell/lockwidget.h"

#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytipbox.h"
#include "shell/framekit/mytitlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString kSetTips = QStringLiteral("设置锁屏密码,帮您监督孩子专心学习");

// Without a positive size the font keeps its default size, since QFont does not accept sizes of
// zero or less.
QFont yaHei(int pointSize = -1, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QPushButton* roundButton(QWidget* parent, const char* name, const QString& text, const QFont& font)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(120, 40);
    button->setFixedHeight(40);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:18px;}"
        "QPushButton:hover{background-color:rgb(47, 172, 237);}"
        "QPushButton:pressed{background-color:rgb(14, 135, 228);padding-left:3px;padding-top:3px;}"));
    return button;
}

QLineEdit* makePasswordEdit(QWidget* parent, const char* name, const QString& placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedHeight(50);
    edit->setFont(yaHei(10));
    edit->setPlaceholderText(placeholder);
    edit->setStyleSheet(QStringLiteral("color:white;background-color:rgb(70, 75, 80);border-radius:4px;"));
    edit->setEchoMode(QLineEdit::Password);
    // With the input method off, keys go straight into the field instead of through a composition
    // window.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

}  // namespace

LockWidget::LockWidget(QWidget* parent)
    : BaseWindow(parent)
{
    // The form comes first: it sets the fixed width that initTitleBar reads and creates the label
    // styled below.
    buildForm();
    makeModalPopup();
    initTitleBar();
    m_labelTitle->setStyleSheet(QStringLiteral("QLabel{\ncolor:#D0D0D0;background-color:transparent;\n}\n"));

    m_tipBox = new MyTipBox(this);
    // The tip box is outside the layouts and placed by hand near the bottom of the 518-pixel-high
    // dialog, so showing it does not move the other controls.
    m_tipBox->move(11, 475);
    m_tipBox->setTipType(1);
    m_tipBox->setTextWidth(347);
    m_tipBox->hide();

    connect(m_pushButtonLock, &QPushButton::clicked, this, &LockWidget::on_pushButton_Lock_clicked);
    connect(m_pushButtonUnlock, &QPushButton::clicked, this, &LockWidget::on_pushButton_Unlock_clicked);
    m_lineEditPassword->setEnabled(true);
    m_lineEditPassword->setFocus();
    centerOnScreen();
}

void LockWidget::buildForm()
{
    setObjectName(QStringLiteral("LockWidget"));
    setFixedSize(395, 518);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("锁屏"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* rows = new QVBoxLayout;
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(10);
    outer->addLayout(rows);

    auto* titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    // Below the dialog's opaque title bar (40 pixels from y 11), which would cover the title.
    titleRow->setContentsMargins(11, 41, 11, 11);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labelTitle = new QLabel(QStringLiteral("设置密码"), this);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setFont(yaHei(18, true));
    m_labelTitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titleRow->addWidget(m_labelTitle);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rows->addLayout(titleRow);

    auto* edits = new QVBoxLayout;
    edits->setObjectName(QStringLiteral("verticalLayout_3"));
    edits->setSpacing(7);
    edits->setContentsMargins(30, 11, 30, 11);
    m_lineEditPassword = makePasswordEdit(this, "lineEdit_Password", QStringLiteral("输入密码"));
    m_lineEditConfirm = makePasswordEdit(this, "lineEdit_Confirm", QStringLiteral("确认密码"));
    edits->addWidget(m_lineEditPassword);
    edits->addWidget(m_lineEditConfirm);
    rows->addLayout(edits);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(30, 10, 30, 10);
    // Both buttons are created visible; setMode later hides the one that does not fit the mode.
    m_pushButtonLock = roundButton(this, "pushButton_Lock", QStringLiteral("锁定"), yaHei());
    m_pushButtonUnlock = roundButton(this, "pushButton_Unlock", QStringLiteral("解锁"),
                                     QFont(QStringLiteral("Microsoft YaHei UI")));
    buttons->addWidget(m_pushButtonLock);
    buttons->addWidget(m_pushButtonUnlock);
    rows->addLayout(buttons);

    auto* tips = new QVBoxLayout;
    tips->setObjectName(QStringLiteral("verticalLayout_5"));
    tips->setContentsMargins(30, 0, 0, 0);
    m_labelTips = new QLabel(kSetTips, this);
    m_labelTips->setObjectName(QStringLiteral("label_Tips"));
    m_labelTips->setFont(yaHei(8));
    m_labelTips->setStyleSheet(QStringLiteral("color:rgb(180, 180, 180);"));
    tips->addWidget(m_labelTips);
    tips->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    rows->addLayout(tips);
}

void LockWidget::initTitleBar()
{
    placeDialogTitleBar(titleBar, width(), 11, QColor(38, 43, 48, 255), MyTitleBar::TitleCloseOnly);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &LockWidget::slotPushButtonCancelClicked);
}

// Both known modes start with empty fields, no tip and the focus in the password field. Any other
// value returns early and changes nothing.
void LockWidget::setMode(int mode)
{
    if (mode == SetPassword) {
        m_labelTitle->setText(QStringLiteral("设置密码"));
        m_lineEditPassword->clear();
        m_lineEditConfirm->clear();
        m_pushButtonLock->show();
        m_pushButtonUnlock->hide();
        m_lineEditConfirm->show();
        m_labelTips->setText(kSetTips);
    } else if (mode == EnterPassword) {
        m_labelTitle->setText(QStringLiteral("输入密码"));
        m_lineEditPassword->clear();
        m_lineEditConfirm->clear();
        m_pushButtonLock->hide();
        m_pushButtonUnlock->show();
        // The confirm field gives up the focus before it disappears; the password field takes it
        // at the end.
        m_lineEditConfirm->clearFocus();
        m_lineEditConfirm->hide();
        m_labelTips->clear();
    } else {
        return;
    }
    m_tipBox->hide();
    m_lineEditPassword->setFocus();
}

// The tip stays until a password is accepted or setMode runs.
void LockWidget::showTip(const QString& text)
{
    m_tipBox->setText(text);
    m_tipBox->show();
}

void LockWidget::showOverParent(bool onTop)
{
    centerOnParent();
    // Only the stay-on-top bit changes: it is added with OR or masked out, and the other flags are
    // kept. Changing window flags hides a window in Qt, so show() has to follow, and doing this to
    // a visible dialog also emits sigHide.
    if (onTop)
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    else
        setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    show();
}

// Cancelling drops what was typed but leaves m_lockPassword as it was.
void LockWidget::slotPushButtonCancelClicked()
{
    m_lineEditPassword->clear();
    m_lineEditConfirm->clear();
    hide();
}

void LockWidget::slotLockWidget()
{
    showOverParent(false);
    // Called after showing, so its choice of focus comes after the one made in showEvent.
    setMode(SetPassword);
}

void LockWidget::slotUnlockWidget()
{
    // Above the locked window, which stays on top itself.
    showOverParent(true);
    setMode(EnterPassword);
}

void LockWidget::slotCloseLockWidget()
{
    close();
    // This frees the native window and those of its children, not the object itself.
    destroy(true, true);
}

// The first failed check shows its tip and keeps the dialog open. For example, "12" with an empty
// confirmation asks to confirm, and "12" with "21" reports a mismatch. Nothing is trimmed, so a
// single space counts as a password.
void LockWidget::on_pushButton_Lock_clicked()
{
    const QString password = m_lineEditPassword->text();
    const QString confirmation = m_lineEditConfirm->text();
    if (password.isEmpty()) {
        showTip(QStringLiteral("密码不能为空"));
        return;
    }
    if (confirmation.isEmpty()) {
        showTip(QStringLiteral("请确认密码"));
        return;
    }
    if (password != confirmation) {
        showTip(QStringLiteral("密码不一致"));
        return;
    }
    m_tipBox->hide();
    // Stored before the signal, so a receiver that opens the unlock mode at once compares against
    // the new password. Hiding comes last, so sigLockMainWidget arrives before sigHide.
    m_lockPassword = password;
    emit sigLockMainWidget();
    hide();
}

void LockWidget::on_pushButton_Unlock_clicked()
{
    const QString password = m_lineEditPassword->text();
    if (password.isEmpty()) {
        showTip(QStringLiteral("密码不能为空"));
        return;
    }
    // The comparison is exact, including case. A wrong entry stays in the field with the dialog
    // open, and there is no count of attempts here.
    if (password != m_lockPassword) {
        showTip(QStringLiteral("密码不正确"));
        return;
    }
    m_tipBox->hide();
    emit sigUnlockMainWidget();
    hide();
}

void LockWidget::paintEvent(QPaintEvent* event)
{
    // The base paints first so that the outline lies on top.
    BaseWindow::paintEvent(event);
    paintBodyOutline();
}

void LockWidget::showEvent(QShowEvent* event)
{
    m_lineEditPassword->setEnabled(true);
    m_lineEditPassword->setFocus();
    BaseWindow::showEvent(event);
}

// Cancel, lock and unlock all pass through here, so sigHide alone does not tell a receiver which
// one happened.
void LockWidget::hideEvent(QHideEvent* event)
{
    emit sigHide();
    BaseWindow::hideEvent(event);
}
