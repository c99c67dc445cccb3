/*
 * Builds a side panel of two pages, a lesson list and a course-ware page, and switches between
 * them so that one is shown at a time. The constructor builds the form first and then sets the
 * starting visibility, since that works on widgets the build methods create. m_listMode decides
 * whether the list or the tree comes back when setWaiting(false) ends a wait. Clicks on the two
 * bars arrive by two routes, the inner button's clicked signal and the event filter on the bar
 * around it, and both end in the same two signals.
 */
#include "lesson/playanthologywidget.h"

#include "lesson/lessonresources.h"
#include "lesson/lessonstyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The three looks of a bar. eventFilter switches between them on press, enter and leave; a release
// changes no colour, so the pressed look stays until the pointer leaves the bar.
const QString kBarNormal = QStringLiteral("QWidget{background-color:rgb(0, 0, 0);}");
const QString kBarHover = QStringLiteral("QWidget{background-color:rgb(45, 183, 255);}");
const QString kBarPressed = QStringLiteral("QWidget{background-color:rgb(49, 164, 255);}");

// The layout installs itself on the page, so the page must not have one yet. Both pages share
// these margins, which keeps their contents aligned when one replaces the other.
QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 0, 1, 0);
    return layout;
}

// A 49-pixel black bar with a flat white button between two stretches.
QWidget* bar(const QString& name, const QString& buttonName, const QString& text, QPushButton** button,
             QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setFixedHeight(49);
    widget->setCursor(Qt::PointingHandCursor);
    widget->setAttribute(Qt::WA_StyledBackground);
    // The QWidget selector also matches the button inside, which therefore gets its own sheet with
    // a transparent background and lets the bar's colour show through.
    widget->setStyleSheet(kBarNormal);
    auto* row = new QHBoxLayout(widget);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    *button = new QPushButton(text, widget);
    (*button)->setObjectName(buttonName);
    (*button)->setFont(LessonStyles::yaHei(10));
    (*button)->setFlat(true);
    (*button)->setCursor(Qt::PointingHandCursor);
    (*button)->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;background:transparent;}"));
    row->addWidget(*button);
    row->addStretch();
    return widget;
}

QLabel* caption(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(LessonStyles::yaHei(11));
    label->setFixedHeight(50);
    label->setStyleSheet(LessonStyles::labelColour(QStringLiteral("white")));
    return label;
}

}  // namespace

PlayAnthologyWidget::PlayAnthologyWidget(QWidget* parent)
    : QWidget(parent)
{
    LessonResources::ensureLoaded();
    buildForm();
    m_widgetBottom->show();
    m_widgetShowDoc->hide();
    // The bars are plain widgets without a click signal, so the panel watches their mouse events
    // in eventFilter.
    m_widgetRetractBtn->installEventFilter(this);
    m_widgetDownWare->installEventFilter(this);
    m_labelWait->setFixedSize(50, 50);
    m_labelWait->setMovie(m_waitMovie);
    m_waitMovie->stop();
    m_widgetLabelWait->hide();
    m_listWidget->setVisible(m_listMode);
    m_treeWidget->setVisible(!m_listMode);
    m_widgetSymbol->hide();
}

void PlayAnthologyWidget::buildForm()
{
    setObjectName(QStringLiteral("PlayAnthologyWidget"));
    resize(549, 677);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildDocumentPage());
    layout->addWidget(buildListPage());

    // These are the only connections of the two buttons. The object names and slot names also fit
    // the pattern of Qt's connectSlotsByName, so calling that as well would run each slot twice
    // per click.
    connect(m_pushButton, &QPushButton::clicked, this, &PlayAnthologyWidget::on_pushButton_clicked);
    connect(m_pushButtonDownWare, &QPushButton::clicked, this, &PlayAnthologyWidget::on_pushButton_downWare_clicked);
}

QWidget* PlayAnthologyWidget::buildDocumentPage()
{
    m_widgetShowDoc = new QWidget(this);
    m_widgetShowDoc->setObjectName(QStringLiteral("widget_showDoc"));
    m_widgetShowDoc->setAttribute(Qt::WA_StyledBackground);
    m_widgetShowDoc->setStyleSheet(QStringLiteral("background-color:rgb(38, 43, 48);"));
    QVBoxLayout* layout = pageLayout(m_widgetShowDoc);
    m_label = caption(QStringLiteral("label"), QStringLiteral("内容课件"), m_widgetShowDoc);
    layout->addWidget(m_label);
    // An empty place for the viewer that addDocumentWidget puts in later; stretch 1 gives it the
    // height left over by the caption and the two bars.
    m_verticalLayoutDoc = new QVBoxLayout;
    m_verticalLayoutDoc->setObjectName(QStringLiteral("verticalLayout_doc"));
    m_verticalLayoutDoc->setSpacing(0);
    m_verticalLayoutDoc->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_verticalLayoutDoc, 1);
    m_widgetRetractBtn = bar(QStringLiteral("widget_retractBtn"), QStringLiteral("pushButton"), QStringLiteral("返回列表"),
                             &m_pushButton, m_widgetShowDoc);
    m_pushButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_widgetRetractBtn);
    m_widgetDownWare = bar(QStringLiteral("widget_downWare"), QStringLiteral("pushButton_downWare"),
                           QStringLiteral("下载课件"), &m_pushButtonDownWare, m_widgetShowDoc);
    layout->addWidget(m_widgetDownWare);
    return m_widgetShowDoc;
}

QWidget* PlayAnthologyWidget::buildListPage()
{
    m_widgetBottom = new QWidget(this);
    m_widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    m_widgetBottom->setAttribute(Qt::WA_StyledBackground);
    m_widgetBottom->setStyleSheet(QStringLiteral("background-color:rgb(38, 43, 48);"));
    QVBoxLayout* layout = pageLayout(m_widgetBottom);

    m_widgetPlayList = new QWidget(m_widgetBottom);
    m_widgetPlayList->setObjectName(QStringLiteral("widget_playList"));
    m_widgetPlayList->setAttribute(Qt::WA_StyledBackground);
    m_widgetPlayList->setFixedHeight(50);
    auto* header = new QHBoxLayout(m_widgetPlayList);
    header->setSpacing(0);
    header->setContentsMargins(0, 0, 0, 0);
    m_widgetImage = new QWidget(m_widgetPlayList);
    m_widgetImage->setObjectName(QStringLiteral("widget_image"));
    m_widgetImage->setFixedSize(18, 50);
    auto* marker = new QHBoxLayout(m_widgetImage);
    marker->setContentsMargins(0, 0, 0, 0);
    m_labelImage = new QLabel(m_widgetImage);
    m_labelImage->setObjectName(QStringLiteral("label_image"));
    m_labelImage->setFixedSize(6, 24);
    m_labelImage->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(0,0,0,1);border-radius:3px;}"));
    marker->addWidget(m_labelImage);
    header->addWidget(m_widgetImage);
    m_labelPlayList = caption(QStringLiteral("label_playList"), QStringLiteral("课程列表"), m_widgetPlayList);
    header->addWidget(m_labelPlayList);
    layout->addWidget(m_widgetPlayList);

    const QString scrollBars = LessonStyles::darkScrollBars(10);
    m_listWidget = new QListWidget(m_widgetBottom);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setFrameShape(QFrame::NoFrame);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listWidget->setFocusPolicy(Qt::NoFocus);
    // setStyleSheet replaces the whole sheet, so the scroll bar rules are joined to the list's own
    // rules in a single call; a second call would drop the first.
    m_listWidget->setStyleSheet(QStringLiteral("QListWidget{background-color:rgb(38, 43, 48);border:none;outline:0px;}"
                                               "QListWidget::item{border:none;}") +
                                scrollBars);
    layout->addWidget(m_listWidget);

    m_treeWidget = new QTreeWidget(m_widgetBottom);
    m_treeWidget->setObjectName(QStringLiteral("treeWidget"));
    m_treeWidget->setColumnCount(1);
    m_treeWidget->setHeaderHidden(true);
    // With no branch marks, no indentation and no expansion on double click, the mouse cannot open
    // or close a chapter by itself; that is left to the code that drives the tree.
    m_treeWidget->setRootIsDecorated(false);
    m_treeWidget->setIndentation(0);
    m_treeWidget->setFrameShape(QFrame::NoFrame);
    m_treeWidget->setExpandsOnDoubleClick(false);
    m_treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_treeWidget->setFocusPolicy(Qt::NoFocus);
    m_treeWidget->setStyleSheet(QStringLiteral("QTreeWidget{background-color:black;border:none;outline:0px;}"
                                               "QTreeWidget::item:hover{background-color:rgb(34, 53, 69);}"
                                               "QTreeWidget::item:selected{background-color:black;}") +
                                scrollBars);
    layout->addWidget(m_treeWidget);

    // The list, the tree and this wait area sit in the same column. Hidden widgets take no room in
    // a layout, so the one that setWaiting leaves visible fills the space between the header and
    // the badge bar.
    m_widgetLabelWait = new QWidget(m_widgetBottom);
    m_widgetLabelWait->setObjectName(QStringLiteral("widget_labelWait"));
    auto* wait = new QHBoxLayout(m_widgetLabelWait);
    wait->setContentsMargins(0, 0, 0, 0);
    m_labelWait = new QLabel(m_widgetLabelWait);
    m_labelWait->setObjectName(QStringLiteral("label_wait"));
    m_labelWait->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    m_labelWait->setScaledContents(true);
    m_labelWait->setAlignment(Qt::AlignCenter);
    // The empty format lets Qt detect it from the data. The panel is the movie's parent because a
    // QLabel does not take ownership of its movie.
    m_waitMovie = new QMovie(QStringLiteral(":/new/icon/loadwaitImage/waiting.gif"), QByteArray(), this);
    wait->addWidget(m_labelWait, 0, Qt::AlignCenter);
    layout->addWidget(m_widgetLabelWait, 1);

    m_widgetSymbol = new QWidget(m_widgetBottom);
    m_widgetSymbol->setObjectName(QStringLiteral("widget_symbol"));
    m_widgetSymbol->setFixedHeight(36);
    m_widgetSymbol->setAttribute(Qt::WA_StyledBackground);
    m_widgetSymbol->setStyleSheet(
        QStringLiteral("QWidget#widget_symbol{background-color:#2FB3FF;border-radius:2px;}"
                       "QLabel{color:white;background-color:transparent;}"));
    auto* badge = new QHBoxLayout(m_widgetSymbol);
    badge->setSpacing(6);
    badge->setContentsMargins(0, 0, 0, 0);
    badge->addStretch();
    m_labelExclusive = new QLabel(m_widgetSymbol);
    m_labelExclusive->setObjectName(QStringLiteral("label_exclusive"));
    m_labelExclusive->setFixedSize(19, 16);
    m_labelExclusive->setPixmap(QPixmap(QStringLiteral(":/new/icon/image/exclusive.png")));
    badge->addWidget(m_labelExclusive);
    m_labelFreeIcon = new QLabel(m_widgetSymbol);
    m_labelFreeIcon->setObjectName(QStringLiteral("label_freeIcon"));
    m_labelFreeIcon->setFixedSize(16, 16);
    m_labelFreeIcon->setPixmap(QPixmap(QStringLiteral(":/new/icon/image/limit_free.png")));
    badge->addWidget(m_labelFreeIcon);
    m_labelSymbol = new QLabel(m_widgetSymbol);
    m_labelSymbol->setObjectName(QStringLiteral("label_symbol"));
    m_labelSymbol->setFont(LessonStyles::yaHei(10));
    badge->addWidget(m_labelSymbol);
    badge->addStretch();
    layout->addWidget(m_widgetSymbol);
    return m_widgetBottom;
}

// Styles the header and remembers the mode; the list and the tree change over only at the next
// setWaiting(false). setListMode(false) followed by setWaiting(false) therefore gives a 60 high
// grey header with the marker, and the tree under it.
void PlayAnthologyWidget::setListMode(bool list)
{
    if (list) {
        m_widgetPlayList->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
        m_widgetPlayList->setFixedHeight(50);
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPointSize(11);
        font.setWeight(QFont::Normal);
        m_labelPlayList->setFont(font);
        m_widgetImage->hide();
    } else {
        m_widgetPlayList->setStyleSheet(QStringLiteral("QWidget{background-color:#464B50;}"));
        m_widgetPlayList->setFixedHeight(60);
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPointSize(12);
        font.setBold(true);
        m_labelPlayList->setFont(font);
        m_widgetImage->show();
    }
    m_listMode = list;
}

void PlayAnthologyWidget::setWaiting(bool waiting)
{
    m_widgetLabelWait->setVisible(waiting);
    if (waiting) {
        m_listWidget->hide();
        m_treeWidget->hide();
        m_waitMovie->start();
        return;
    }
    // The mode is read at this point, so setListMode has to be called before the wait ends for the
    // right view to come up.
    m_listWidget->setVisible(m_listMode);
    m_treeWidget->setVisible(!m_listMode);
    m_waitMovie->stop();
}

// Sets both pages together so that one replaces the other. No signal is sent; only a click on the
// bar or its button reports a return to the list.
void PlayAnthologyWidget::setDocumentVisible(bool visible)
{
    m_widgetShowDoc->setVisible(visible);
    m_widgetBottom->setVisible(!visible);
}

bool PlayAnthologyWidget::isDocumentVisible() const
{
    // isVisibleTo leaves out whether the panel itself is on screen, so the answer does not change
    // while the panel or its window is hidden.
    return m_widgetShowDoc->isVisibleTo(this);
}

void PlayAnthologyWidget::setBadgeVisible(bool visible)
{
    // Shows the strip with the icon and text that were set last; before the first badge method has
    // run, both icons are in it and the text is empty.
    m_widgetSymbol->setVisible(visible);
}

void PlayAnthologyWidget::showExclusiveBadge(const QString& text)
{
    m_labelExclusive->show();
    m_labelFreeIcon->hide();
    m_labelSymbol->setText(text);
    m_widgetSymbol->show();
}

void PlayAnthologyWidget::showLimitedFreeBadge()
{
    m_labelFreeIcon->show();
    m_labelExclusive->hide();
    m_labelSymbol->setText(QStringLiteral("限时免费"));
    m_widgetSymbol->show();
}

void PlayAnthologyWidget::addDocumentWidget(QWidget* viewer)
{
    // Adding it to the layout makes the course-ware page the viewer's parent, so the viewer is
    // destroyed with the panel.
    m_verticalLayoutDoc->addWidget(viewer);
}

void PlayAnthologyWidget::showListPage()
{
    m_widgetBottom->show();
    m_widgetShowDoc->hide();
}

void PlayAnthologyWidget::on_pushButton_clicked()
{
    // The page is switched before the signal, so a slot that asks isDocumentVisible already gets
    // false.
    showListPage();
    emit signalsRetractClicked();
}

void PlayAnthologyWidget::on_pushButton_downWare_clicked()
{
    emit signalsDownWareClicked();
}

void PlayAnthologyWidget::slotShowPlayAnthoWidget()
{
    show();
}

void PlayAnthologyWidget::slotHidePlayAnthoWidget()
{
    hide();
}

void PlayAnthologyWidget::slotPlayItemClicked(int index)
{
    Q_UNUSED(index)
}

bool PlayAnthologyWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A left press on the inner button is taken by the button and does not reach the bar, so one
    // click gives one signal, either from here or from clicked.
    const bool retract = watched == m_widgetRetractBtn;
    if (retract || watched == m_widgetDownWare) {
        auto* barWidget = static_cast<QWidget*>(watched);
        // A reference, so the code below changes the flag of the bar concerned; each bar keeps
        // track of its own press.
        bool& pressed = retract ? m_retractPressed : m_downWarePressed;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // button() is the one that went down and buttons() are those held now, so a left press
            // counts only when no other button is held.
            if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton) {
                pressed = true;
                barWidget->setStyleSheet(kBarPressed);
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (pressed) {
                pressed = false;
                // Wherever the button comes up: the press on the bar was the choice.
                if (retract) {
                    showListPage();
                    emit signalsRetractClicked();
                } else {
                    emit signalsDownWareClicked();
                }
            }
            break;
        case QEvent::Leave:
            // Only the colour goes back. The flag stays set, because Qt sends the release to the
            // bar that got the press even when the pointer has left it.
            barWidget->setStyleSheet(kBarNormal);
            break;
        case QEvent::Enter:
            barWidget->setStyleSheet(kBarHover);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
