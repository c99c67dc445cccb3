/*
 * Runs the search box: an edit with two buttons inside it and a separate popup window that it
 * opens, places and closes. Typing, clicks and focus changes meet in slotTextChanged, which picks
 * history or suggestions, while the button, the Return key and a clicked row all end in
 * startSearch. The checked search button doubles as state: it stays down after a search until
 * editing begins again. m_popupOpen follows the popup's visibility for painting, and one timer
 * closes the popup after the cursor leaves. eventFilter ties these together by watching the edit,
 * both buttons and the popup.
 */
#include "shell/framekit/searchwidget.h"

#include "shell/framekit/searchrecodwidget.h"
#include "shell/framekit/shellresources.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The popup closes this long after the cursor leaves the edit or the popup, which gives the cursor
// time to cross from one to the other.
const int kHideDelayMs = 200;
const int kPopupOverlap = 6;

}  // namespace

SearchWidget::SearchWidget(QWidget* parent)
    : QWidget(parent)
{
    ShellResources::ensureLoaded();
    buildForm();

    // Without a parent the popup is a window of its own and can reach outside the box. The price
    // is that it must be deleted, hidden and positioned by hand.
    m_popup = new SearchRecodWidget(nullptr);
    m_popup->hide();

    m_clearButton->installEventFilter(this);
    m_searchButton->installEventFilter(this);
    m_edit->installEventFilter(this);
    m_popup->installEventFilter(this);
    m_clearButton->setMouseTracking(true);
    m_searchButton->setMouseTracking(true);

    connect(m_popup, &SearchRecodWidget::signalItemDelete, this, &SearchWidget::slotItemDelete);
    connect(m_popup, &SearchRecodWidget::signalItemClicked, this, &SearchWidget::slotItemClicked);
    connect(m_popup, &SearchRecodWidget::signalClearBtnClicked, this, &SearchWidget::slotClearBtnClicked);

    // The timer repeats by default, so slotHideRecoderd has to stop it.
    m_hideTimer = new QTimer(this);
    connect(m_hideTimer, &QTimer::timeout, this, &SearchWidget::slotHideRecoderd);

    connect(m_searchButton, &QPushButton::clicked, this, &SearchWidget::slotSearch);
    connect(m_clearButton, &QPushButton::clicked, this, &SearchWidget::slotClear);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchWidget::slotTextChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchWidget::slotReturnPressed);
}

SearchWidget::~SearchWidget()
{
    delete m_popup;
}

void SearchWidget::buildForm()
{
    setWindowFlags(Qt::FramelessWindowHint);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(3);
    setSizePolicy(policy);
    setMinimumWidth(232);
    setMaximumWidth(350);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    layout->addWidget(m_edit);

    // The buttons are children of the edit, so disabling the edit disables them too.
    m_searchButton = new QPushButton(m_edit);
    m_searchButton->setCheckable(true);
    m_searchButton->setAutoExclusive(true);
    m_searchButton->setFixedSize(22, 22);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setToolTip(QStringLiteral("搜索"));
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/new/image/search.png) 0 40 0 0;background-color:transparent;}"
        "QPushButton:hover{border-image:url(:/new/image/search.png) 0 20 0 20;}"
        "QPushButton:pressed,QPushButton:checked{border-image:url(:/new/image/search.png) 0 0 0 40;}"));

    m_clearButton = new QPushButton(m_edit);
    m_clearButton->setFixedSize(18, 18);
    m_clearButton->setCursor(Qt::PointingHandCursor);
    m_clearButton->setToolTip(QStringLiteral("清除"));
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/new/image/shanchu.png) 0 48 0 0;background-color:transparent;}"
        "QPushButton:hover{border-image:url(:/new/image/shanchu.png) 0 24 0 24;}"
        "QPushButton:pressed{border-image:url(:/new/image/shanchu.png) 0 0 0 48;}"));
    m_clearButton->hide();

    m_edit->setFixedHeight(38);
    m_edit->setMaxLength(50);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(10);
    font.setWeight(QFont::Light);
    m_edit->setFont(font);
    m_edit->setFocusPolicy(Qt::StrongFocus);
    // Room is kept on the right so that text does not run under the buttons: 22 + 18 for their
    // widths plus 16, which is the inner layout's spacing of 6 and right margin of 10, so 56
    // pixels in all.
    const QMargins margins = m_edit->textMargins();
    m_edit->setTextMargins(margins.left() + 10, margins.top(),
                           m_searchButton->width() + m_clearButton->width() + 16, margins.bottom());
    m_edit->setStyleSheet(QStringLiteral(
        "QLineEdit{background-color:rgb(70, 75, 80);selection-color:white;selection-background-color: rgb(0, 120, "
        "215);border:1px;color:rgb(70, 75, 80);border-color:rgb(70, 75, 80);border-radius:18px;}"
        "QLineEdit:focus{border: 1px solid #2FB3FF}QLineEdit:enabled{color:#2FB3FF}"
        "QLineEdit:disabled{color:#A7A99D}"));

    auto* inner = new QHBoxLayout(m_edit);
    inner->setSpacing(6);
    inner->setContentsMargins(0, 0, 10, 0);
    inner->addStretch();
    inner->addWidget(m_clearButton);
    inner->addWidget(m_searchButton);
}

void SearchWidget::setSearchHistory(const QStringList& history)
{
    m_popup->setHistoryList(history);
}

// An empty list is stored but leaves the popup as it is, open or closed.
void SearchWidget::setRetrievalList(const QStringList& list)
{
    m_popup->setRetrievalItems(list);
    if (!list.isEmpty())
        showRecordPopup(false);
}

// An empty result means either that no change was flagged or that the history itself is empty.
QStringList SearchWidget::searchHistory() const
{
    return m_popup->isHistoryChanged() ? m_popup->historyList() : QStringList();
}

// Passing false does nothing while the search button is down; startSearch uses deactivateEdit
// directly to get past that check.
void SearchWidget::setEditActive(bool active)
{
    if (active) {
        m_edit->setEnabled(true);
        m_edit->setFocus();
        return;
    }
    if (m_searchButton->isChecked())
        return;
    deactivateEdit();
}

// Disabling a focused edit takes its focus away, so eventFilter can receive FocusOut while this is
// still running.
void SearchWidget::deactivateEdit()
{
    m_edit->setEnabled(false);
    m_edit->clearFocus();
    m_clearButton->hide();
}

void SearchWidget::showRecordPopup(bool hide)
{
    if (hide) {
        m_popup->hide();
        m_popupOpen = false;
    } else {
        // The popup needs screen coordinates because it is a window. A box 38 high at screen y 100
        // puts it at 100 + 38 - 6 = 132, as wide as the box. It is placed again on each call, so
        // it follows a moved window.
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        m_popup->setGeometry(origin.x(), origin.y() + height() - kPopupOverlap, width(), 60);
        // Showing the popup may hand the focus back to the edit box before show() returns,
        // which asks for the popup again; a nested show() would create its native window twice.
        if (m_popupShowing)
            return;
        m_popupShowing = true;
        m_popup->show();
        m_popupShowing = false;
        m_popup->raise();
        m_popupOpen = true;
    }
    m_popup->clearFocus();
    update();
}

void SearchWidget::releaseSearchButton()
{
    // An auto-exclusive button refuses to uncheck itself while it is the checked one.
    m_searchButton->setAutoExclusive(false);
    // setChecked does not emit clicked, so releasing the button does not run slotSearch.
    m_searchButton->setChecked(false);
    m_searchButton->setAutoExclusive(true);
}

// If there was text, this also runs slotTextChanged, which opens the history popup when there are
// entries.
void SearchWidget::clearText()
{
    m_edit->clear();
}

// The record is added before the signal, so a receiver that reads the history finds this search
// there. The button is checked last, so a search from Return or a row ends in the same state as a
// click, whatever a directly connected receiver did to the button.
void SearchWidget::startSearch(const QString& text)
{
    deactivateEdit();
    showRecordPopup(true);
    m_popup->addSearchRecord(text);
    emit sigSearchStart(text);
    m_searchButton->setChecked(true);
}

void SearchWidget::slotSearch(bool checked)
{
    Q_UNUSED(checked)
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        // The click checked the button; with nothing searched it must not stay down.
        releaseSearchButton();
        return;
    }
    startSearch(text);
}

void SearchWidget::slotReturnPressed()
{
    const QString text = m_edit->text();
    if (text.isEmpty())
        return;
    startSearch(text);
}

void SearchWidget::slotClear(bool checked)
{
    // Clearing runs slotTextChanged when there was text; giving the focus afterwards can run it
    // again through FocusIn.
    Q_UNUSED(checked)
    m_edit->clear();
    m_edit->setEnabled(true);
    m_edit->setFocus();
}

// Also called directly, on a press or focus, to bring the popup in line with text that has not
// changed. With an empty edit the history shows, or nothing if it is empty; with text "ab" the
// popup shows only if suggestions are already held.
void SearchWidget::slotTextChanged(QString text)
{
    if (text.isEmpty()) {
        m_popup->showHistoryMode();
        showRecordPopup(m_popup->historyList().isEmpty());
        m_clearButton->hide();
        return;
    }
    // Suggestions come only from setRetrievalList; none are asked for while there are none.
    if (m_popup->retrievalList().isEmpty()) {
        showRecordPopup(true);
    } else {
        m_popup->showRetrievalMode();
        // Emitted before the popup is shown, so a directly connected receiver can replace the
        // suggestions first.
        emit sigRetrievalStart(text);
        showRecordPopup(false);
    }
    m_clearButton->show();
}

// Applies the text rule again so that the popup matches the history as it now stands, then passes
// the event on.
void SearchWidget::slotClearBtnClicked()
{
    slotTextChanged(m_edit->text());
    emit sigClearSearchRecord();
}

void SearchWidget::slotItemDelete(QString text)
{
    Q_UNUSED(text)
    deactivateEdit();
    showRecordPopup(true);
}

void SearchWidget::slotItemClicked(QString text)
{
    // With signals on, setText would run slotTextChanged and could open the popup again. The
    // previous blocking state is restored rather than simply switched off. The edit keeps at most
    // 50 characters, but the search gets the row's full text.
    const bool blocked = m_edit->blockSignals(true);
    m_edit->setText(text);
    m_edit->blockSignals(blocked);
    startSearch(text);
}

void SearchWidget::slotHideRecoderd()
{
    m_popup->hide();
    m_popupOpen = false;
    m_popup->clearFocus();
    update();
    m_hideTimer->stop();
}

// Both rectangles are in screen coordinates; the popup's geometry already is, being a window's.
bool SearchWidget::cursorOverBoxOrPopup() const
{
    const QPoint cursor = QCursor::pos();
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    return box.contains(cursor) || (m_popup->isVisible() && m_popup->geometry().contains(cursor));
}

// Returning true keeps an event from the watched widget, as for the popup's Enter and Leave; the
// other paths let it through.
bool SearchWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The filter sees the press before the edit does, even a disabled one, so a click can
            // wake the box.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton) {
                releaseSearchButton();
                m_edit->setEnabled(true);
                m_edit->setFocus();
                slotTextChanged(m_edit->text());
                // A close still pending from an earlier Leave would hide the popup just opened.
                m_hideTimer->stop();
            }
            break;
        case QEvent::Leave:
            m_hideTimer->start(kHideDelayMs);
            break;
        case QEvent::FocusIn:
            m_edit->setEnabled(true);
            m_edit->setFocus();
            slotTextChanged(m_edit->text());
            releaseSearchButton();
            break;
        case QEvent::FocusOut:
            m_hideTimer->stop();
            // Focus lost with the cursor over the box or popup is taken as a click on one of its
            // own parts, so editing stays on and the popup stays open.
            if (cursorOverBoxOrPopup())
                return false;
            setEditActive(false);
            m_popup->hide();
            m_popupOpen = false;
            update();
            break;
        default:
            break;
        }
    } else if (watched == m_searchButton || watched == m_clearButton) {
        if (event->type() == QEvent::Enter)
            static_cast<QWidget*>(watched)->setEnabled(true);
    } else if (watched == m_popup) {
        if (event->type() == QEvent::Enter) {
            m_hideTimer->stop();
            showRecordPopup(false);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            m_hideTimer->start(kHideDelayMs);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SearchWidget::enterEvent(QEvent* event)
{
    // Enabling the edit also gives its child buttons back, so they can be clicked after a search
    // disabled them.
    Q_UNUSED(event)
    m_edit->setEnabled(true);
}

void SearchWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, width(), height()), QColor(38, 43, 48));
    // Joins the box to the open popup with side lines over the lower half: for a height of 38,
    // from y 19 to 37. Antialiasing is off to keep them one sharp pixel wide.
    if (m_popupOpen) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(47, 179, 255), 1));
        painter.drawLine(0, height() / 2, 0, height() - 1);
        painter.drawLine(width() - 1, height() / 2, width() - 1, height() - 1);
    }
    painter.end();
    QWidget::paintEvent(event);
}

// The popup is a separate window and would stay on screen when the box is hidden.
void SearchWidget::hideEvent(QHideEvent* event)
{
    m_popup->hide();
    m_popupOpen = false;
    m_popup->clearFocus();
    update();
    QWidget::hideEvent(event);
}
