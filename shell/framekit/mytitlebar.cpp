/*
 * Provides the window's title bar with logo, tabs, search box, tool buttons and window buttons, of
 * which setTitleBarType() shows a selection. Clicks leave the bar as signals, and the owner does
 * the real work such as maximising or closing; the bar itself moves just its parent, during a
 * drag. Whether the maximise button is hidden doubles as the record that the window is maximised,
 * and the mouse handlers rely on it. When visible parts or the width change, fitLayout() tightens
 * the layout step by step until it fits. paintEvent() also makes the bar follow its parent's
 * width.
 */
#include "shell/framekit/mytitlebar.h"

#include "shell/framekit/searchwidget.h"
#include "shell/framekit/shellresources.h"
#include "shell/framekit/tabbuttonwidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

#include <initializer_list>

namespace {

const QString kDefaultPhoto = QStringLiteral(":/new/icon/image/defaultphotosquare.png");
const QString kPhotoFrame = QStringLiteral(":/new/icon/image/photoframe.png");
const QString kDefaultLogo = QStringLiteral(":/new/icon/titleImage/logo.png");
const QString kPrePage = QStringLiteral(":/new/icon/titleImage/prepage.png");
const QString kNextPage = QStringLiteral(":/new/icon/titleImage/nextpage.png");

// Slices of the title-bar strips: normal, hover, pressed (top right bottom left).
const char* const kSlices16 = "0 48 0 0|0 32 0 16|0 16 0 32";
// Right and left cuts add up to 66 in all three states, so each state shows a frame of the same
// width. On a strip 88 wide the frames start at x 0, 22 and 44.
const char* const kSlices22 = "0 66 0 0|0 44 0 22|0 22 0 44";
const char* const kSlices20 = "0 60 0 0|0 40 0 20|0 20 0 40";
// The frames start at x 0, 82 and 164, far wider than the 27 pixel button, so the style sheet
// scales them down. The clear-cache strip works the same way in steps of 44.
const char* const kSlicesEyeCare = "0 164 0 0|0 82 0 82|0 0 0 164";
const char* const kSlicesClearCache = "0 88 0 0|0 44 0 44|0 0 0 88";
// On a strip 40 wide the normal state shows x 16 to 23, and hover and pressed share x 8 to 15.
const char* const kSlicesPageEnabled = "0 16 0 16|0 24 0 8|0 24 0 8";
// The same frame three times, x 0 to 7, so a disabled button does not react to the pointer.
const char* const kSlicesPageDisabled = "0 32 0 0|0 32 0 0|0 32 0 0";

// The style sheet that shows one frame of a strip per button state.
QString stripStyle(const QString& picture, const QString& slices, const QString& extra = QString())
{
    // Expects three slices parted by "|"; value() yields an empty string for a missing one instead
    // of failing.
    const QStringList s = slices.split(QLatin1Char('|'));
    // The extra rules stand in the plain state but hold for hover and pressed too, because those
    // rules only add to it. The five texts are filled in by one arg() call, so a percent sign
    // inside one of them is not expanded again.
    return QStringLiteral("QPushButton{border-image:url(%1) %2;%5}"
                          "QPushButton:hover{border-image:url(%1) %3;}"
                          "QPushButton:pressed{border-image:url(%1) %4;}")
        .arg(picture, s.value(0), s.value(1), s.value(2), extra);
}

void setShown(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

}  // namespace

MyTitleBar::MyTitleBar(QWidget* parent)
    : QWidget(parent)
{
    // The order matters: the resources must be there before buildForm() loads pictures, and the
    // filter and the connections need the widgets buildForm() creates.
    ShellResources::ensureLoaded();
    buildForm();
    m_tabRow->installEventFilter(this);
    connectControls();
    m_search->setEditActive(false);
    // Move events now arrive without a pressed button as well, which is why mouseMoveEvent()
    // checks m_pressed.
    setMouseTracking(true);
}

QPushButton* MyTitleBar::makeButton(const QString& toolTip, QSize size, const QString& picture,
                                    const QString& slices, const QString& extraStyle)
{
    auto* button = new QPushButton(this);
    button->setFixedSize(size);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // Clicking a button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(stripStyle(picture, slices, extraStyle));
    return button;
}

void MyTitleBar::buildForm()
{
    setFixedHeight(40);
    // No window type is among the flags, so a bar with a parent stays embedded in it.
    setWindowFlags(Qt::FramelessWindowHint);

    const QString corner = QStringLiteral("border-top-right-radius:3px;");
    m_logo = new QLabel(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("TitleContent"));
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;background-color:transparent;}"));
    m_buttonMin = makeButton(QStringLiteral("最小化"), QSize(16, 16),
                             QStringLiteral(":/new/icon/titleImage/homemin.png"), QLatin1String(kSlices16));
    m_buttonMin->setObjectName(QStringLiteral("ButtonMin"));
    m_buttonRestore = makeButton(QStringLiteral("还原"), QSize(16, 16),
                                 QStringLiteral(":/new/icon/titleImage/homerestore.png"), QLatin1String(kSlices16));
    m_buttonRestore->setObjectName(QStringLiteral("ButtonRestore"));
    m_buttonMax = makeButton(QStringLiteral("最大化"), QSize(16, 16),
                             QStringLiteral(":/new/icon/titleImage/homemax.png"), QLatin1String(kSlices16));
    m_buttonMax->setObjectName(QStringLiteral("ButtonMax"));
    m_buttonClose = makeButton(QStringLiteral("关闭"), QSize(16, 16),
                               QStringLiteral(":/new/icon/titleImage/homeclose.png"), QLatin1String(kSlices16),
                               corner);
    m_buttonClose->setObjectName(QStringLiteral("ButtonClose"));
    m_buttonBack = makeButton(QStringLiteral("返回"), QSize(16, 16),
                              QStringLiteral(":/new/icon/titleImage/webback.png"), QLatin1String(kSlices16), corner);
    m_buttonDown = makeButton(QStringLiteral("缓存"), QSize(22, 22), QStringLiteral(":/new/icon/titleImage/down.png"),
                              QLatin1String(kSlices22));
    m_buttonUpdate = makeButton(QStringLiteral("刷新"), QSize(20, 20),
                                QStringLiteral(":/new/icon/titleImage/update.png"), QLatin1String(kSlices20));
    m_userPhoto = new QLabel(this);
    m_userPhoto->setFixedSize(40, 40);
    m_userPhoto->setToolTip(QStringLiteral("登录用户"));
    m_userPhoto->setCursor(Qt::PointingHandCursor);
    m_userPhoto->setAlignment(Qt::AlignCenter);
    m_buttonPre = makeButton(QStringLiteral("前一页"), QSize(8, 14), kPrePage, QLatin1String(kSlicesPageEnabled));
    m_buttonNext = makeButton(QStringLiteral("下一页"), QSize(8, 14), kNextPage, QLatin1String(kSlicesPageEnabled));
    m_buttonLock = makeButton(QStringLiteral("锁屏"), QSize(20, 25), QStringLiteral(":/new/icon/titleImage/lock.png"),
                              QLatin1String(kSlices20));
    m_buttonUnlock = makeButton(QStringLiteral("取消锁屏"), QSize(20, 25),
                                QStringLiteral(":/new/icon/titleImage/unlock.png"), QLatin1String(kSlices20));
    m_buttonEyeCare = makeButton(QStringLiteral("护眼设置"), QSize(27, 20),
                                 QStringLiteral(":/new/icon/titleImage/eyecare.png"), QLatin1String(kSlicesEyeCare));
    m_buttonClearCache = makeButton(QStringLiteral("清除缓存"), QSize(21, 23),
                                    QStringLiteral(":/new/icon/titleImage/clearcache.png"),
                                    QLatin1String(kSlicesClearCache));

    m_tabRow = new TabButtonWidget(this);
    m_tabRow->setFixedSize(400, 60);
    m_tabRow->addTab(QStringLiteral("首页"));
    m_tabRow->addTab(QStringLiteral("已购"));
    m_tabRow->addTab(QStringLiteral("学习"));
    m_tabRow->addTab(QStringLiteral("播放"));
    m_search = new SearchWidget(this);
    m_search->setFixedHeight(50);

    // The group layouts start without a parent and are adopted by addLayout() further down. They
    // are kept as members so that setCompactLevel() can change their spacing.
    m_leftGroup = new QHBoxLayout;
    auto* leftGroup = m_leftGroup;
    leftGroup->setContentsMargins(0, 0, 0, 0);
    leftGroup->setSpacing(20);
    leftGroup->addWidget(m_buttonBack);
    leftGroup->addWidget(m_logo);
    leftGroup->addWidget(m_tabRow);
    leftGroup->addWidget(m_buttonPre);
    leftGroup->addWidget(m_buttonNext);

    m_toolGroup = new QHBoxLayout;
    auto* toolGroup = m_toolGroup;
    toolGroup->setContentsMargins(0, 0, 12, 0);
    toolGroup->setSpacing(20);
    toolGroup->addWidget(m_buttonClearCache);
    toolGroup->addWidget(m_buttonEyeCare);
    toolGroup->addWidget(m_buttonLock);
    toolGroup->addWidget(m_buttonUnlock);
    toolGroup->addWidget(m_buttonDown);
    toolGroup->addWidget(m_buttonUpdate);
    toolGroup->addWidget(m_userPhoto);

    m_windowGroup = new QHBoxLayout;
    auto* windowGroup = m_windowGroup;
    windowGroup->setContentsMargins(0, 0, 0, 0);
    windowGroup->setSpacing(30);
    windowGroup->addWidget(m_buttonMin);
    windowGroup->addWidget(m_buttonRestore);
    windowGroup->addWidget(m_buttonMax);
    windowGroup->addWidget(m_buttonClose);

    m_rightGroup = new QHBoxLayout;
    auto* rightGroup = m_rightGroup;
    rightGroup->setContentsMargins(0, 0, 0, 0);
    rightGroup->setSpacing(20);
    rightGroup->addLayout(toolGroup);
    rightGroup->addLayout(windowGroup);

    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(20, 0, 12, 0);
    m_mainLayout->setSpacing(30);
    m_mainLayout->addLayout(leftGroup);
    // Equal stretches before and after the search box divide the spare width between its two
    // sides.
    m_mainLayout->addStretch(1);
    m_mainLayout->addWidget(m_search);
    m_mainLayout->addStretch(1);
    m_mainLayout->addWidget(m_title);
    m_mainLayout->addLayout(rightGroup);

    // Goes through setUserPhoto() so that the default picture gets the same cut-out shape as a
    // real photo.
    setUserPhoto(QPixmap(kDefaultPhoto));
    m_buttonPre->hide();
    m_buttonNext->hide();
}

void MyTitleBar::connectControls()
{
    connect(m_buttonDown, &QPushButton::clicked, this, &MyTitleBar::onButtonDownClicked);
    connect(m_buttonUpdate, &QPushButton::clicked, this, &MyTitleBar::onButtonUpdateClicked);
    connect(m_buttonBack, &QPushButton::clicked, this, &MyTitleBar::onButtonBackClicked);
    connect(m_buttonPre, &QPushButton::clicked, this, &MyTitleBar::onButtonPreClicked);
    connect(m_buttonNext, &QPushButton::clicked, this, &MyTitleBar::onButtonNextClicked);
    connect(m_buttonLock, &QPushButton::clicked, this, &MyTitleBar::onButtonLockClicked);
    connect(m_buttonUnlock, &QPushButton::clicked, this, &MyTitleBar::onButtonUnlockClicked);
    connect(m_buttonEyeCare, &QPushButton::clicked, this, &MyTitleBar::onButtonEyeCareClicked);
    // Signal joined straight to signal; unlike the other buttons this one has no slot in between.
    connect(m_buttonClearCache, &QPushButton::clicked, this, &MyTitleBar::signalButtonClearCacheClicked);
    connect(m_buttonMin, &QPushButton::clicked, this, &MyTitleBar::onButtonMinClicked);
    connect(m_buttonRestore, &QPushButton::clicked, this, &MyTitleBar::onButtonRestoreClicked);
    connect(m_buttonMax, &QPushButton::clicked, this, &MyTitleBar::onButtonMaxClicked);
    connect(m_buttonClose, &QPushButton::clicked, this, &MyTitleBar::onButtonCloseClicked);
    // Both connections hang on the same signal and run in the order they were made, so the search
    // box is reset before the outside hears of the new tab.
    connect(m_tabRow, &TabButtonWidget::sigTabButtonClicked, this, &MyTitleBar::onTabButtonClicked);
    connect(m_tabRow, &TabButtonWidget::sigTabButtonClicked, this, &MyTitleBar::signalTabButtonClicked);
    connect(m_search, &SearchWidget::sigSearchStart, this, &MyTitleBar::signalSearchStart);
    connect(m_search, &SearchWidget::sigRetrievalStart, this, &MyTitleBar::signalRetrievalStart);
}

void MyTitleBar::setTitleBarType(int type)
{
    // Kept even for an unknown type, which changes no button group but still hides the page
    // buttons and refits the bar. The drag and double-click handlers read it later.
    m_type = type;
    switch (type) {
    case TitleMinClose:
        setShown({m_buttonMin, m_buttonClose}, true);
        setShown({m_buttonRestore, m_buttonMax, m_buttonBack, m_buttonDown, m_buttonUpdate, m_userPhoto,
                  m_buttonLock, m_buttonUnlock, m_buttonEyeCare, m_buttonClearCache, m_tabRow, m_search},
                 false);
        break;
    case TitleWindowButtons:
        // A case with just a hide list leaves the widgets it does not name as they were; in a
        // newly built bar those are shown. Here that concerns the minimise, maximise and close
        // buttons.
        setShown({m_buttonRestore, m_buttonDown, m_buttonUpdate, m_userPhoto, m_buttonBack, m_buttonLock,
                  m_buttonUnlock, m_buttonEyeCare, m_buttonClearCache, m_tabRow, m_search},
                 false);
        break;
    case TitleCloseOnly:
        setShown({m_buttonMin, m_buttonRestore, m_buttonMax, m_buttonBack, m_buttonDown, m_buttonUpdate,
                  m_userPhoto, m_buttonLock, m_buttonUnlock, m_buttonEyeCare, m_buttonClearCache, m_tabRow,
                  m_search},
                 false);
        break;
    case TitleToolButtons:
        setShown({m_buttonRestore, m_buttonBack, m_buttonLock, m_buttonUnlock, m_tabRow, m_search}, false);
        break;
    case TitleLockButtons:
        setShown({m_buttonMax, m_buttonDown, m_buttonUpdate, m_userPhoto, m_buttonBack, m_buttonEyeCare,
                  m_buttonClearCache, m_tabRow, m_search},
                 false);
        break;
    case TitleMainLocked:
        // The window buttons, close included, go away while the unlock button is on offer.
        // TitleMain is the counterpart, with lock in place of unlock.
        setShown({m_buttonDown, m_buttonUpdate, m_buttonUnlock, m_buttonEyeCare, m_buttonClearCache, m_tabRow,
                  m_search},
                 true);
        setShown({m_buttonMin, m_buttonRestore, m_buttonMax, m_buttonClose, m_userPhoto, m_buttonBack,
                  m_buttonLock},
                 false);
        break;
    case TitleMain:
        // Showing maximise and hiding restore also resets the record of the window's state to "not
        // maximised".
        setShown({m_buttonMin, m_buttonMax, m_buttonClose, m_buttonDown, m_buttonUpdate, m_userPhoto, m_buttonLock,
                  m_buttonEyeCare, m_buttonClearCache, m_tabRow, m_search},
                 true);
        setShown({m_buttonRestore, m_buttonBack, m_buttonUnlock}, false);
        break;
    case TitleLogin:
        setShown({m_buttonClose, m_buttonUpdate, m_buttonBack}, true);
        setShown({m_buttonMin, m_buttonRestore, m_buttonMax, m_buttonDown, m_userPhoto, m_buttonLock,
                  m_buttonUnlock, m_buttonEyeCare, m_buttonClearCache, m_tabRow, m_search},
                 false);
        break;
    default:
        break;
    }
    // Applies to every type, so whoever wants the page buttons must show them after this call.
    m_buttonPre->setVisible(false);
    m_buttonNext->setVisible(false);
    // Another set of visible widgets needs another minimum width.
    fitLayout();
}

void MyTitleBar::setBackgroundColor(int r, int g, int b, int a)
{
    m_colorR = r;
    m_colorG = g;
    m_colorB = b;
    m_colorA = a;
    update();
}

void MyTitleBar::setBottomLine(bool bottomLine)
{
    m_bottomLine = bottomLine;
    update();
}

void MyTitleBar::setWidthMargin(int margin)
{
    // Read by paintEvent(), so the new margin works from the next repaint on.
    m_widthMargin = margin;
}

void MyTitleBar::setDragEnabled(bool enabled)
{
    m_dragParent = enabled;
}

void MyTitleBar::saveRestoreGeometry(int x, int y, int w, int h)
{
    // Only remembers the numbers for the owner; the window is neither moved nor resized here.
    m_restorePos = QPoint(x, y);
    m_restoreSize = QSize(w, h);
}

void MyTitleBar::restoreGeometry(QPoint& pos, QSize& size)
{
    // Hands the stored values back through the references. The name hides
    // QWidget::restoreGeometry(), which takes a byte array.
    pos = m_restorePos;
    size = m_restoreSize;
}

void MyTitleBar::setLogo(const QString& path)
{
    // Forces the picture to 140 by 37 without keeping its proportions, so artwork should have
    // roughly that ratio.
    const QPixmap logo = QPixmap(path).scaled(140, 37, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_logo->setPixmap(logo);
    // The width stays reserved even if the picture could not be loaded, so the row keeps its
    // measure.
    m_logo->setFixedWidth(140);
    fitLayout();
}

void MyTitleBar::setDefaultLogo()
{
    setLogo(kDefaultLogo);
}

void MyTitleBar::setUserPhoto(const QPixmap& photo)
{
    // A null photo is replaced by the default picture. The call to itself goes one level deep,
    // since the fallback is passed on only when it is not null.
    if (photo.isNull()) {
        const QPixmap fallback(kDefaultPhoto);
        // Only the default picture itself may be missing; then the label stays as it is.
        if (!fallback.isNull())
            setUserPhoto(fallback);
        return;
    }
    QImage composed(35, 35, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.drawPixmap(0, 0, QPixmap(kPhotoFrame).scaled(35, 35, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // From here the frame acts as a stencil: the photo stays where the frame is transparent and
    // vanishes where the frame is opaque, and the frame's own colours are replaced. Frame opacity
    // 0 keeps the photo in full, 255 removes it, and values between give soft edges. The frame
    // must therefore be drawn first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOut);
    painter.drawPixmap(0, 0, photo.scaled(35, 35, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.end();
    m_userPhoto->setPixmap(QPixmap::fromImage(composed));
}

void MyTitleBar::installUserButtonFilter(QObject* filter)
{
    // A QLabel has no clicked signal, so a filter is the way for the owner to notice clicks on the
    // photo. The filter object is not owned by the label.
    m_userPhoto->installEventFilter(filter);
}

void MyTitleBar::setBackButtonVisible(bool visible)
{
    m_buttonBack->setVisible(visible);
}

void MyTitleBar::setPreButtonEnabled(bool enabled)
{
    // The enabled state and the style sheet change together, because the picture of the disabled
    // state comes from its own slices and not from a :disabled rule.
    m_buttonPre->setEnabled(enabled);
    m_buttonPre->setStyleSheet(
        stripStyle(kPrePage, QLatin1String(enabled ? kSlicesPageEnabled : kSlicesPageDisabled)));
}

void MyTitleBar::setNextButtonEnabled(bool enabled)
{
    m_buttonNext->setEnabled(enabled);
    m_buttonNext->setStyleSheet(
        stripStyle(kNextPage, QLatin1String(enabled ? kSlicesPageEnabled : kSlicesPageDisabled)));
}

void MyTitleBar::selectTab(int index)
{
    m_search->setEditActive(false);
    m_tabRow->slotTabButtonItemClicked(index);
}

void MyTitleBar::setSearchHistory(const QStringList& history)
{
    m_search->setSearchHistory(history);
}

void MyTitleBar::setRetrievalList(const QStringList& list)
{
    m_search->setRetrievalList(list);
}

QStringList MyTitleBar::searchHistory() const
{
    return m_search->searchHistory();
}

void MyTitleBar::clearSearchText()
{
    m_search->clearText();
}

void MyTitleBar::onRollTitle()
{
    // One start index for every bar, as the rolling title is shared.
    static int start = 0;
    // Each call drops one more character from the front. For "abc" the title reads "abc", "bc",
    // "c" and then empty, as start may equal the length; the next call begins again. With several
    // bars rolling, each call advances the shared index for the others too.
    if (start > m_titleText.length())
        start = 0;
    m_title->setText(m_titleText.mid(start));
    ++start;
}

void MyTitleBar::onButtonDownClicked()
{
    emit signalButtonDownClicked();
}

void MyTitleBar::onButtonUpdateClicked()
{
    emit signalButtonUpdateClicked();
}

void MyTitleBar::onButtonBackClicked()
{
    emit signalButtonBackClicked();
}

void MyTitleBar::onButtonPreClicked()
{
    emit signalButtonPreClicked();
}

void MyTitleBar::onButtonNextClicked()
{
    emit signalButtonNextClicked();
}

void MyTitleBar::onButtonLockClicked()
{
    emit signalButtonLockClicked();
}

void MyTitleBar::onButtonUnlockClicked()
{
    emit signalButtonUnlockClicked();
}

void MyTitleBar::onButtonEyeCareClicked()
{
    emit signalButtonEyeCareClicked();
}

void MyTitleBar::onTabButtonClicked(int index)
{
    Q_UNUSED(index)
    m_search->releaseSearchButton();
    // Choosing a tab means leaving the search, so the index does not matter here.
    m_search->setEditActive(false);
}

void MyTitleBar::onButtonMinClicked()
{
    emit signalButtonMinClicked();
}

void MyTitleBar::onButtonRestoreClicked()
{
    // The buttons are swapped before the signal goes out, so a handler that asks the bar already
    // sees the new state. The window itself is resized by whoever handles the signal.
    m_buttonRestore->hide();
    m_buttonMax->show();
    emit signalButtonRestoreClicked();
}

void MyTitleBar::onButtonMaxClicked()
{
    // Hiding this button is what marks the window as maximised for mousePressEvent() and
    // mouseDoubleClickEvent().
    m_buttonMax->hide();
    m_buttonRestore->show();
    emit signalButtonMaxClicked();
}

void MyTitleBar::onButtonCloseClicked()
{
    emit signalButtonCloseClicked();
}

bool MyTitleBar::isMaximiseLayout() const
{
    // These are the types in which a double click on the bar switches between maximised and
    // normal.
    return m_type == TitleWindowButtons || m_type == TitleToolButtons || m_type == TitleMain;
}

bool MyTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events the tab row does not handle would travel up to the bar and start a drag or
    // maximise the window. Returning true stops them here. The filter sits on the row itself, so
    // clicks that land on child widgets do not pass through it.
    if (watched == m_tabRow) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Compares the whole set of held buttons, so a left press while another button is down
            // is let through.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton)
                return true;
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MyTitleBar::mousePressEvent(QMouseEvent* event)
{
    // A click on the bar beside the search box ends editing.
    m_search->setEditActive(false);
    // A maximised window must not be dragged. isHidden() tells whether the button was hidden on
    // purpose, while isVisible() would also be false when the whole window is not on screen.
    const bool maximisedMain = (m_type == TitleWindowButtons || m_type == TitleMain) && m_buttonMax->isHidden();
    if (!maximisedMain) {
        m_pressed = true;
        // Global coordinates, because the bar moves along with the window and local ones would
        // shift under the cursor.
        m_lastCursor = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void MyTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void MyTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (isMaximiseLayout()) {
        // Does the same swap as the two button slots, chosen by the current state, again before
        // the signal.
        if (!m_buttonMax->isHidden()) {
            m_buttonMax->hide();
            m_buttonRestore->show();
            emit signalButtonMaxClicked();
        } else {
            m_buttonRestore->hide();
            m_buttonMax->show();
            emit signalButtonRestoreClicked();
        }
    }
    // The base class passes a double click on to mousePressEvent(), so this must come after the
    // swap: a double click that has just maximised then finds the maximise button hidden and
    // starts no drag.
    QWidget::mouseDoubleClickEvent(event);
}

void MyTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && m_dragParent) {
        // Without a parent there is nothing to move, and the drag is ignored.
        if (QWidget* window = parentWidget()) {
            const QPoint cursor = event->globalPos();
            // Moves by the distance since the last event: a cursor going from x 500 to 512 shifts
            // the window 12 to the right. m_lastCursor has to follow each time, or the distances
            // would add up.
            window->move(window->pos() + (cursor - m_lastCursor));
            m_lastCursor = cursor;
        }
    }
    QWidget::mouseMoveEvent(event);
}

void MyTitleBar::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
}

void MyTitleBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
}

void MyTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width may call for a tighter layout or allow a looser one.
    fitLayout();
}

void MyTitleBar::fitLayout()
{
    // Starts from the loosest level each time, so the bar opens up again when it gets wider. The
    // first level whose minimum width fits is kept; if none fits, level 3 remains and the contents
    // are still too wide.
    for (int level = 0; level <= 3; ++level) {
        setCompactLevel(level);
        if (m_mainLayout->minimumSize().width() <= width())
            return;
    }
}

void MyTitleBar::setCompactLevel(int level)
{
    // Skips the work when nothing changes, so the settings below are applied on a change of level
    // alone.
    if (level == m_compactLevel)
        return;
    m_compactLevel = level;
    // The levels build on each other: 1 narrows the gaps, 2 also lets the search box shrink from
    // 232 to 150, and 3 also drops the logo.
    const bool tight = level >= 1;
    m_mainLayout->setSpacing(tight ? 10 : 30);
    m_leftGroup->setSpacing(tight ? 10 : 20);
    m_toolGroup->setSpacing(tight ? 12 : 20);
    m_windowGroup->setSpacing(tight ? 16 : 30);
    m_rightGroup->setSpacing(tight ? 12 : 20);
    m_search->setMinimumWidth(level >= 2 ? 150 : 232);
    // The flag records that the logo was hidden here. A logo hidden by someone else does not set
    // it, and so is not brought back when the bar gets wider.
    if (level >= 3 && !m_logo->isHidden()) {
        m_logo->hide();
        m_logoHiddenByFit = true;
    } else if (level < 3 && m_logoHiddenByFit) {
        m_logo->show();
        m_logoHiddenByFit = false;
    }
}

void MyTitleBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, width(), height()), 3, 3);
    painter.fillPath(body, QColor(m_colorR, m_colorG, m_colorB, m_colorA));
    if (m_bottomLine) {
        painter.setPen(QPen(QColor(47, 179, 255), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
    // Finished before the width is changed and the base class handler runs.
    painter.end();
    if (QWidget* window = parentWidget()) {
        // The bar takes its parent's width less the margin. With a parent of 1000 and a margin of
        // 10 it becomes 990 and the test stays true at later paints, but setting the same fixed
        // width again resizes nothing, so painting does not keep triggering itself. A real change
        // leads to resizeEvent() and from there to fitLayout().
        if (window->width() != width())
            setFixedWidth(window->width() - m_widthMargin);
    }
    QWidget::paintEvent(event);
}
