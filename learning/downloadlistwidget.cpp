/*
 * Builds the tile in code and maps its display state to a caption, button images and the action a
 * click reports. buildForm creates the child widgets and gives them the object names by which the
 * click slots are connected, so it runs before connectSlotsByName. The owner then fills in id,
 * title, info and state; a click on the state button changes the display first and emits the
 * action afterwards. Pointer enter and leave both go through setHover, which decides which buttons
 * are visible.
 */
#include "learning/downloadlistwidget.h"

#include "learning/learningresources.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString kWhiteLabel = QStringLiteral("color:white;background-color:transparent;");

// The state button's images: normal, and under the pointer and pressed.
QString buttonImages(const QString& normal, const QString& hover)
{
    // The two-argument form of arg fills both places in one pass, and %2 stands twice, so the
    // hover image also serves as the pressed one.
    return QStringLiteral("QPushButton{border-image:url(%1);}"
                          "QPushButton:hover{border-image:url(%2);}"
                          "QPushButton:pressed{border-image:url(%2);}")
        .arg(normal, hover);
}

QFont tileFont(bool bold, int pointSize = -1)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setBold(bold);
    // The default of -1 leaves the font's own size in place; setPointSize accepts only values
    // above zero.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace

DownLoadListWidget::DownLoadListWidget(QWidget* parent)
    : QWidget(parent)
{
    // Comes ahead of buildForm, whose style sheets name images by resource path.
    LearningResources::ensureLoaded();
    qRegisterMetaType<QWidget*>("QWidget*");
    buildForm();
    // Hidden until the pointer first enters the tile and setHover shows it.
    m_pushButtonDelete->hide();
    // Finds the children "pushButton_icon" and "pushButton_delete" by object name and ties their
    // clicks to the matching on_..._clicked slots. Renaming either side breaks the link without a
    // compile error, and an extra connect would run the slot twice per click.
    QMetaObject::connectSlotsByName(this);
}

void DownLoadListWidget::buildForm()
{
    setObjectName(QStringLiteral("DownLoadListWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(200, 180);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_widgetBottom = new QWidget(this);
    m_widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    m_widgetBottom->setFixedSize(200, 180);
    outer->addWidget(m_widgetBottom);

    auto* bottom = new QVBoxLayout(m_widgetBottom);
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    inner->setSpacing(0);
    // The margins leave 180 x 170 of the 200 x 180 tile. The title takes a fixed 50 of that
    // height, so the card above it gets 120.
    inner->setContentsMargins(10, 10, 10, 0);
    bottom->addLayout(inner);

    m_widget = new QWidget(m_widgetBottom);
    m_widget->setObjectName(QStringLiteral("widget"));
    // The id selector confines the picture to this widget; a rule without a selector would pass it
    // on to all the children.
    m_widget->setStyleSheet(QStringLiteral("#widget{background-image:url(:/new/icon/image/down_bottom.png);}"));
    m_widget->setAttribute(Qt::WA_StyledBackground);
    auto* cardLayout = new QVBoxLayout(m_widget);
    cardLayout->setSpacing(0);
    cardLayout->setContentsMargins(0, 0, 0, 2);
    m_widgetTop = new QWidget(m_widget);
    m_widgetTop->setObjectName(QStringLiteral("widget_top"));
    m_widgetTop->setStyleSheet(QStringLiteral("#widget_top{background-color:rgba(0, 0, 0, 75);}"));
    m_widgetTop->setAttribute(Qt::WA_StyledBackground);
    cardLayout->addWidget(m_widgetTop);

    auto* top = new QVBoxLayout(m_widgetTop);
    top->setSpacing(0);
    top->setContentsMargins(0, 5, 0, 0);
    auto* deleteRow = new QHBoxLayout;
    deleteRow->setSpacing(10);
    deleteRow->setContentsMargins(5, 0, 0, 0);
    m_pushButtonDelete = new QPushButton(m_widgetTop);
    m_pushButtonDelete->setObjectName(QStringLiteral("pushButton_delete"));
    m_pushButtonDelete->setFixedSize(15, 15);
    m_pushButtonDelete->setCursor(Qt::PointingHandCursor);
    m_pushButtonDelete->setStyleSheet(buttonImages(QStringLiteral(":new/icon/image/downclose_normal.png"),
                                                   QStringLiteral(":new/icon/image/downclose_press.png")));
    deleteRow->addWidget(m_pushButtonDelete);
    // The expanding spacer takes the rest of the row and so holds the delete button at the left
    // edge.
    deleteRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addLayout(deleteRow);

    m_widget2 = new QWidget(m_widgetTop);
    m_widget2->setObjectName(QStringLiteral("widget_2"));
    m_widget2->setStyleSheet(QStringLiteral("background:transparent;"));
    auto* iconRow = new QHBoxLayout(m_widget2);
    iconRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Gets no image here, and the caption below no text: both come from setState, so a new tile
    // needs that call even though m_state already reads Finished.
    m_pushButtonIcon = new QPushButton(m_widget2);
    m_pushButtonIcon->setObjectName(QStringLiteral("pushButton_icon"));
    m_pushButtonIcon->setFixedSize(25, 25);
    m_pushButtonIcon->setFlat(true);
    m_pushButtonIcon->setCursor(Qt::PointingHandCursor);
    iconRow->addWidget(m_pushButtonIcon);
    iconRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addWidget(m_widget2);

    m_labelState = new QLabel(m_widgetTop);
    m_labelState->setObjectName(QStringLiteral("label_state"));
    m_labelState->setFont(tileFont(true, 10));
    m_labelState->setStyleSheet(kWhiteLabel);
    m_labelState->setAlignment(Qt::AlignCenter);
    top->addWidget(m_labelState);

    m_labelInfo = new QLabel(m_widgetTop);
    m_labelInfo->setObjectName(QStringLiteral("label_info"));
    m_labelInfo->setFont(tileFont(true));
    m_labelInfo->setStyleSheet(kWhiteLabel);
    m_labelInfo->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    top->addWidget(m_labelInfo);
    inner->addWidget(m_widget);

    m_labelTitle = new QLabel(m_widgetBottom);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setFixedSize(180, 50);
    m_labelTitle->setFont(tileFont(false));
    m_labelTitle->setStyleSheet(kWhiteLabel);
    inner->addWidget(m_labelTitle);
}

int DownLoadListWidget::tileStateOf(int cacheState)
{
    // The two scales differ, so a cacheState must pass through here before setState: 3 becomes
    // Finished (0), whereas handed over directly it would show as Waiting. A 2, like any unlisted
    // value, becomes Paused (1).
    switch (cacheState) {
    case 1:
        return Caching;
    case 3:
        return Finished;
    case 4:
        return Waiting;
    default:
        return Paused;
    }
}

void DownLoadListWidget::setId(const QString& id)
{
    m_id = id;
}

void DownLoadListWidget::setTitle(const QString& title)
{
    m_title = title;
    const QFontMetrics metrics(m_labelTitle->font());
    // Measured with the label's own font, so a later font change needs a new setTitle. A title 150
    // pixels wide is shown whole, one of 240 is cut with an ellipsis to fit 160; m_title and the
    // tooltips keep the full text.
    const bool wide = metrics.horizontalAdvance(title) >= kTitleWidth;
    m_labelTitle->setText(wide ? metrics.elidedText(title, Qt::ElideRight, kTitleWidth) : title);
    setToolTip(title);
    m_labelTitle->setToolTip(title);
}

void DownLoadListWidget::setInfo(const QString& info)
{
    m_info = info;
    m_labelInfo->setText(info);
    update();
}

void DownLoadListWidget::setState(int state)
{
    m_state = state;
    switch (state) {
    case Finished:
        m_labelState->setText(QStringLiteral("完成"));
        m_pushButtonIcon->setStyleSheet(buttonImages(QStringLiteral(":/new/icon/image/play.png"),
                                                     QStringLiteral(":/new/icon/image/play.png")));
        // A finished tile shows its play button on hover; setHover brings it back when the pointer
        // enters.
        m_pushButtonIcon->hide();
        break;
    case Paused:
        m_labelState->setText(QStringLiteral("暂停"));
        m_pushButtonIcon->setStyleSheet(buttonImages(QStringLiteral(":new/icon/image/downpause_normal.png"),
                                                     QStringLiteral(":new/icon/image/downpause_hover.png")));
        break;
    case Caching:
        m_labelState->setText(QStringLiteral("缓存中"));
        m_pushButtonIcon->setStyleSheet(buttonImages(QStringLiteral(":new/icon/image/download_normal.png"),
                                                     QStringLiteral(":new/icon/image/download_hover.png")));
        break;
    case Waiting:
        m_labelState->setText(QStringLiteral("等待中"));
        m_pushButtonIcon->setStyleSheet(buttonImages(QStringLiteral(":/new/icon/image/waitload_normal.png"),
                                                     QStringLiteral(":new/icon/image/download_hover.png")));
        break;
    default:
        break;
    }
}

void DownLoadListWidget::on_pushButton_icon_clicked()
{
    int action = 0;
    switch (m_state) {
    case Finished:
        action = Play;
        break;
    case Paused:
        // The display moves before the signal goes out, so a directly connected receiver already
        // reads the new state and can overrule it with setState. From Paused the tile shows
        // Waiting and reports Start; Caching is left for the owner to set.
        setState(Waiting);
        action = Start;
        break;
    case Caching:
    case Waiting:
        // A tile that is still waiting is paused by a click just like one that is caching.
        setState(Paused);
        action = Pause;
        break;
    default:
        // An unknown state reports no action at all.
        return;
    }
    emit signalDownStatebuttonClicked(m_id, action);
}

void DownLoadListWidget::on_pushButton_delete_clicked()
{
    // The tile does not remove itself. A receiver that does so should use deleteLater, because the
    // button's click is still being handled while this signal runs.
    emit signalItemDeleteClicked(m_id, this);
}

void DownLoadListWidget::setHover(bool inside)
{
    m_pushButtonDelete->setVisible(inside);
    // In the other states the state button is left as it is, so a copy can be paused or started
    // whether or not the pointer was just noticed.
    if (m_state == Finished)
        m_pushButtonIcon->setVisible(inside);
    update();
}

void DownLoadListWidget::enterEvent(QEvent* event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void DownLoadListWidget::leaveEvent(QEvent* event)
{
    // Moving onto one of the tile's own children sends the tile no leave event, so the delete
    // button stays visible while the pointer travels to it.
    setHover(false);
    QWidget::leaveEvent(event);
}
