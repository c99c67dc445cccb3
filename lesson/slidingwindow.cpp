/*
 * Puts two bare frames into a horizontal splitter and turns changes of the list's width into
 * signals. Toggling, dragging and resizing all end in reportListState, which compares the list
 * frame's real width with the state reported last. The width limits are set in the resize handler,
 * so a new maximum takes effect only through a resize.
 */
#include "lesson/slidingwindow.h"

#include <QFrame>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QFrame* frame(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setMouseTracking(true);
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}

}  // namespace

SlidingWindow::SlidingWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(1);
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle{background:#323232}"));
    m_mainFrame = frame(m_splitter);
    m_listFrame = frame(m_splitter);
    m_listFrame->setStyleSheet(QStringLiteral("background:#323232"));
    m_splitter->addWidget(m_mainFrame);
    m_splitter->addWidget(m_listFrame);
    const QSize area = parent ? parent->size() : size();
    m_mainFrame->resize(area.width() - 310, area.height());
    m_listFrame->resize(310, area.height());
    // Qt emits splitterMoved when the handle is dragged, not for setSizes, so slotClickedBtn has
    // to report by itself.
    connect(m_splitter, &QSplitter::splitterMoved, this, &SlidingWindow::slotSplitterMoved);
}

void SlidingWindow::addMainWidget(QWidget* widget)
{
    m_mainFrame->layout()->addWidget(widget);
}

void SlidingWindow::addListWidget(QWidget* widget)
{
    m_listFrame->layout()->addWidget(widget);
}

void SlidingWindow::applyListWidth(int width)
{
    m_listWidth = width;
    // In a window 1280 wide, a list width of 310 gives the sizes 970 and 310.
    m_splitter->setSizes({this->width() - width, width});
}

void SlidingWindow::setListWidth(int width, int maximumWidth)
{
    applyListWidth(width);
    m_maximumListWidth = maximumWidth;
    // A resize there and back applies the limits at once.
    const QSize current = size();
    resize(current.width() - 1, current.height() - 1);
    resize(current);
}

bool SlidingWindow::isListVisible() const
{
    // A list squeezed to nothing by the splitter is not hidden in Qt's sense, so its width is
    // tested instead.
    return m_listFrame->width() != 0;
}

void SlidingWindow::slotClickedBtn()
{
    if (isListVisible())
        m_splitter->setSizes({width(), 0});
    else
        m_splitter->setSizes({width() - m_listWidth, m_listWidth});
    reportListState();
}

void SlidingWindow::slotSplitterMoved(int pos, int index)
{
    Q_UNUSED(pos)
    Q_UNUSED(index)
    reportListState();
}

void SlidingWindow::reportListState()
{
    const bool visible = isListVisible();
    // m_listShown holds the state reported last, so the many calls during a drag emit nothing
    // until the list crosses zero width.
    if (visible && !m_listShown) {
        emit sigListIsHided();
        m_listShown = true;
    } else if (!visible && m_listShown) {
        emit sigListIsShowed();
        m_listShown = false;
    }
}

void SlidingWindow::resizeEvent(QResizeEvent* event)
{
    m_splitter->setGeometry(0, 0, width(), height());
    // Both bounds express one limit: at width 1280 and maximum 400 the player keeps at least 880
    // and the list gets at most 400.
    m_mainFrame->setMinimumWidth(width() - m_maximumListWidth);
    m_listFrame->setMaximumWidth(m_maximumListWidth);
    reportListState();
    QWidget::resizeEvent(event);
}

void SlidingWindow::showEvent(QShowEvent* event)
{
    m_splitter->setSizes({width() - m_listWidth, m_listWidth});
    QWidget::showEvent(event);
}
