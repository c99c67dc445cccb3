/*
 * Draws one tab and reports clicks and removal by the index it was given. It does not select
 * itself: a click only sends the signal, and the receiver calls setSelected, which recolours the
 * tab and manages the click latch. Style sheets carry all the visual states, so each state change
 * replaces the sheet of the label, the tab or both.
 */
#include "shell/framekit/tabbuttonitem.h"

#include "shell/framekit/shellresources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString kLabelSelected = QStringLiteral("QLabel{color:white;background-color:transparent;}");
const QString kLabelIdle =
    QStringLiteral("QLabel{color:white;background-color:transparent;}QLabel:hover{color:rgba(47, 179, 255, 255)}");
const QString kLabelHover = QStringLiteral("QLabel{color:rgba(47, 179, 255, 255);background-color:transparent;}");
const QString kLabelPlain = QStringLiteral("QLabel{color:white;background-color:transparent;}");

}  // namespace

TabButtonItem::TabButtonItem(QWidget* parent)
    : QWidget(parent)
{
    ShellResources::ensureLoaded();
    buildForm();
    // Nothing in this class shows the close button again. The spacer beside it keeps its row 15
    // pixels high while it is hidden.
    m_pushButton->hide();
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(12);
    font.setWeight(QFont::Normal);
    m_label->setFont(font);
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void TabButtonItem::buildForm()
{
    setObjectName(QStringLiteral("TabButtonItem"));
    setWindowTitle(QStringLiteral("Form"));
    resize(102, 66);
    setMinimumSize(100, 60);
    setMaximumSize(102, 66);
    setStyleSheet(QStringLiteral("QWidget{border-width:0px;}"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_widget);

    auto* stack = new QVBoxLayout(m_widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* closeRow = new QHBoxLayout;
    closeRow->addItem(new QSpacerItem(40, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButton = new QPushButton(m_widget);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setFixedSize(10, 10);
    m_pushButton->setFlat(true);
    // Each rule cuts away 48 pixels in width and leaves 16: those starting at x 0, 16 and 32 for
    // normal, hover and pressed.
    m_pushButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/new/tabimage/close.png) 0 48 0 0;border-top-right-radius:3px;}"
        "QPushButton:hover{border-image:url(:/new/tabimage/close.png) 0 32 0 16;}"
        "QPushButton:pressed{border-image:url(:/new/tabimage/close.png) 0 16 0 32;}"));
    closeRow->addWidget(m_pushButton);
    stack->addLayout(closeRow);

    auto* labelRow = new QHBoxLayout;
    m_label = new QLabel(m_widget);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFixedSize(100, 30);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::AutoText);
    m_label->setText(QStringLiteral("今日必学"));
    labelRow->addWidget(m_label);
    stack->addLayout(labelRow);

    auto* stripRow = new QHBoxLayout;
    m_widget2 = new QWidget(m_widget);
    m_widget2->setObjectName(QStringLiteral("widget_2"));
    // The three rows add up to the minimum height: 15 + 30 + 15 = 60.
    m_widget2->setFixedSize(100, 15);
    stripRow->addWidget(m_widget2);
    stack->addLayout(stripRow);

    connect(m_pushButton, &QPushButton::clicked, this, &TabButtonItem::on_pushButton_clicked);
}

// The tab's sheet also applies to its child widgets, while the label's own sheet keeps the label
// background transparent. Selecting leaves the latch alone, so a tab selected from code still
// reports its first click.
void TabButtonItem::setSelected(bool selected)
{
    m_selected = selected;
    if (selected) {
        m_label->setStyleSheet(kLabelSelected);
        setStyleSheet(QStringLiteral("QWidget{background-color:rgba(47, 179, 255, 255);};"));
    } else {
        m_label->setStyleSheet(kLabelIdle);
        setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
        m_clickLatch = false;
    }
}

void TabButtonItem::setText(const QString& text)
{
    m_label->setText(text);
}

QString TabButtonItem::text() const
{
    return m_label->text();
}

// The index is an identity that the signals repeat, not a position looked up in the row.
void TabButtonItem::setIndex(int index)
{
    m_index = index;
}

void TabButtonItem::on_pushButton_clicked()
{
    emit sigButtonItemRemoved(m_index);
}

void TabButtonItem::mouseReleaseEvent(QMouseEvent* event)
{
    // A release is delivered here even when the cursor was dragged off the tab, so the position is
    // checked in screen coordinates and a release outside is no click.
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    if (area.contains(event->globalPos()) && !m_clickLatch) {
        // Set before the emit because the receiver may call setSelected(false) during it; setting
        // it afterwards would undo that reset and silence the tab.
        m_clickLatch = true;
        emit sigButtonItemClicked(m_index);
    }
    QWidget::mouseReleaseEvent(event);
}

void TabButtonItem::enterEvent(QEvent* event)
{
    if (!m_selected)
        m_label->setStyleSheet(kLabelHover);
    QWidget::enterEvent(event);
}

// A selected tab skips both hover changes and keeps its white text.
void TabButtonItem::leaveEvent(QEvent* event)
{
    if (!m_selected)
        m_label->setStyleSheet(kLabelPlain);
    QWidget::leaveEvent(event);
}
