/*
 * Shows a fixed-size, frameless notice that blocks the application's other windows until one of
 * its two buttons is pressed. The constructor builds the form and sets the window up; the owner
 * then names a reference widget, calls centerOn and shows the notice. Each button first emits its
 * signal and then goes through closeAndRelease, which hides the notice at once and frees its
 * native window later, while the object itself lives on for the next showing.
 */
#include "learning/messageboxwidget.h"

#include "learning/cachedialogresources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QFont formFont()
{
    return QFont(QStringLiteral("微软雅黑"));
}

// Both buttons share size, font and cursor and differ in name, caption and style. NoFocus keeps
// them out of the tab order and from taking focus when clicked.
QPushButton* formButton(QWidget* parent, const char* name, const QString& text, const QString& style)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(102, 32);
    button->setFont(formFont());
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(style);
    return button;
}

} // namespace

MessageBoxWidget::MessageBoxWidget(QWidget* parent)
    : BaseWindow(parent)
{
    // Comes before buildForm, because QPixmap reads its resource path at construction and would
    // stay empty if the picture were not registered by then.
    CacheDialogResources::ensureLoaded();
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    hideTitleBar();
    setResizable(false);
    setMovable(false);
    // Adds to the flags already set, so those of the base class survive. Qt::Dialog makes the
    // notice a window of its own even when it has a parent.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    // Set before the first showing, since a change of modality on a visible window takes effect
    // only after it is hidden and shown again.
    setWindowModality(Qt::ApplicationModal);
}

void MessageBoxWidget::buildForm()
{
    setObjectName(QStringLiteral("MessageBoxWidget"));
    setFixedSize(420, 300);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    // The #widget selector limits the rule to this one widget; a bare QWidget rule would also
    // reach the labels and buttons inside it.
    body->setStyleSheet(QStringLiteral("QWidget#widget{background-color:transparent;border-radius:3px;}"));
    outer->addWidget(body);

    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(11, 50, 11, 20);
    m_labelImage = new QLabel(body);
    m_labelImage->setObjectName(QStringLiteral("label_image"));
    m_labelImage->setPixmap(QPixmap(QStringLiteral(":/new/icon/image/wancheng.png")));
    m_labelImage->setAlignment(Qt::AlignCenter);
    column->addWidget(m_labelImage);
    m_labelMessage = new QLabel(QStringLiteral("你选择的视频已加入离线缓存列表"), body);
    m_labelMessage->setObjectName(QStringLiteral("label_message"));
    m_labelMessage->setFont(formFont());
    m_labelMessage->setStyleSheet(QStringLiteral("QLabel{\ncolor:white;background-color:transparent;\n}"));
    m_labelMessage->setAlignment(Qt::AlignCenter);
    column->addWidget(m_labelMessage);

    auto* buttons = new QHBoxLayout;
    // The margins leave 420 - 20 - 22 - 140 = 238 pixels for the row; the two buttons take 204, so
    // 34 remain for the gap between them.
    buttons->setContentsMargins(70, 0, 70, 0);
    m_pushButtonCheck = formButton(body, "pushButton_check", QStringLiteral("查看缓存"),
                                   QStringLiteral("QPushButton{color:#D0D0D0;background-color:rgba(202, 202, 202, 100);"
                                                  "border-radius:15px;}"
                                                  "QPushButton:pressed{background-color:rgba(186, 186, 186, 100);"
                                                  "padding-left:3px;padding-top:3px;}"));
    m_pushButtonYes = formButton(body, "pushButton_yes", QStringLiteral("确定"),
                                 QStringLiteral("QPushButton{color:white;background-color:rgb(45, 183, 255);"
                                                "border-radius:15px;}"
                                                "QPushButton:hover{background-color:rgb(47, 172, 237);}"
                                                "QPushButton:pressed{background-color:rgb(14, 135, 228);}"));
    buttons->addWidget(m_pushButtonCheck);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_pushButtonYes);
    column->addLayout(buttons);

    connect(m_pushButtonCheck, &QPushButton::clicked, this, &MessageBoxWidget::on_pushButton_check_clicked);
    connect(m_pushButtonYes, &QPushButton::clicked, this, &MessageBoxWidget::on_pushButton_yes_clicked);
}

// Keeps a plain pointer, so the widget must outlive its use in centerOn or be replaced with null
// first.
void MessageBoxWidget::setOwnerWidget(QWidget* owner)
{
    m_owner = owner;
}

void MessageBoxWidget::centerOn()
{
    // Owner geometry as it is (in screen coordinates for a window), not mapped any further.
    const QWidget* reference = m_owner ? m_owner : parentWidget();
    if (!reference)
        return;
    // For an owner at (100, 50) of 1000 by 700, the 420 by 300 notice moves to x = 100 + 500 - 210
    // = 390 and y = 50 + 350 - 150 = 250.
    const QRect area = reference->geometry();
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
}

// destroy() frees the native window, not this object. It is queued because the button's click is
// still being delivered here; with this as the context, Qt drops the call if the notice is deleted
// first.
void MessageBoxWidget::closeAndRelease()
{
    close();
    // Once the click that closed it has been handled; a notice shown again by then keeps it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isHidden())
                destroy();
        },
        Qt::QueuedConnection);
}

// The signal goes out before the notice closes, so directly connected slots run while it is still
// visible and must not delete it.
void MessageBoxWidget::on_pushButton_check_clicked()
{
    emit sigShowDownLoad();
    closeAndRelease();
}

void MessageBoxWidget::on_pushButton_yes_clicked()
{
    emit sigConfirmClicked();
    closeAndRelease();
}
