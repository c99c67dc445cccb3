/*
 * Builds one row of the search list and turns mouse activity on it into two signals carrying the
 * row's text. buildForm creates the label and the delete button, setItemText fills both the label
 * and the stored copy that the signals send, and the enter and leave handlers show and hide the
 * button. The row removes nothing itself; that is left to whoever receives the signals.
 */
#include "shell/framekit/searchrecorditem.h"

#include "shell/framekit/shellresources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

SearchRecordItem::SearchRecordItem(QWidget* parent)
    : QWidget(parent)
{
    ShellResources::ensureLoaded();
    buildForm();
}

void SearchRecordItem::buildForm()
{
    setObjectName(QStringLiteral("SearchRecordItem"));
    setWindowTitle(QStringLiteral("Form"));
    setMinimumHeight(30);
    setMaximumHeight(44);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 10, 15, 10);
    m_labelItemName = new QLabel(this);
    m_labelItemName->setObjectName(QStringLiteral("label_ItemName"));
    m_labelItemName->setText(QStringLiteral("TextLabel"));
    m_labelItemName->setStyleSheet(QStringLiteral("QLabel{color:#F0F0F0;border:none;background:transparent;}"));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(10);
    font.setWeight(QFont::Light);
    m_labelItemName->setFont(font);
    row->addWidget(m_labelItemName);

    m_pushButtonDelete = new QPushButton(this);
    m_pushButtonDelete->setObjectName(QStringLiteral("pushButton_Delete"));
    m_pushButtonDelete->setFixedSize(15, 20);
    m_pushButtonDelete->setCursor(Qt::PointingHandCursor);
    m_pushButtonDelete->setToolTip(QStringLiteral("删除"));
    m_pushButtonDelete->setFocusPolicy(Qt::NoFocus);
    // The cuts are in picture pixels: 36 off the right leaves the left frame, 18 off each side the
    // middle one, 36 off the left the last.
    m_pushButtonDelete->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/new/image/delete.png) 0 36 0 0;}"
        "QPushButton:hover{border-image:url(:/new/image/delete.png) 0 18 0 18;}"
        "QPushButton:pressed{border-image:url(:/new/image/delete.png) 0 0 0 36;}"));
    m_pushButtonDelete->hide();
    row->addWidget(m_pushButtonDelete);

    connect(m_pushButtonDelete, &QPushButton::clicked, this, &SearchRecordItem::on_pushButton_Delete_clicked);
}

void SearchRecordItem::setItemText(const QString& text)
{
    m_text = text;
    m_labelItemName->setText(text);
}

// While delete-on-hover is set, the next enter or leave event overrides this.
void SearchRecordItem::setDeleteVisible(bool visible)
{
    m_pushButtonDelete->setVisible(visible);
}

void SearchRecordItem::setDeleteOnHover(bool onHover)
{
    m_deleteOnHover = onHover;
}

void SearchRecordItem::on_pushButton_Delete_clicked()
{
    emit sigItemDelete(m_text);
}

void SearchRecordItem::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QWidget::mousePressEvent(event);
}

void SearchRecordItem::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared before the signal goes out, so one press gives at most one click. The
    // row is still used after the emit, so a receiver must not delete it directly; deleteLater is
    // the way.
    if (m_pressed) {
        m_pressed = false;
        emit sigItemClicked(m_text);
    }
    QWidget::mouseReleaseEvent(event);
}

void SearchRecordItem::enterEvent(QEvent* event)
{
    if (m_deleteOnHover)
        m_pushButtonDelete->show();
    QWidget::enterEvent(event);
}

void SearchRecordItem::leaveEvent(QEvent* event)
{
    if (m_deleteOnHover)
        m_pushButtonDelete->hide();
    QWidget::leaveEvent(event);
}
