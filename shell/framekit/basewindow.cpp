/*
 * Runs a frameless window by hand. While no button is down, mouse moves classify the cursor as
 * edge, corner or centre, and the drag that follows reads this stored region to resize or move.
 * Maximising hands the current geometry to the title bar, and restoring asks for it back. The
 * maximised, full-fill and shadow flags steer the paint code as well as the geometry, so they are
 * set before the window changes shape.
 */
#include "shell/framekit/basewindow.h"

#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/shellresources.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace {

// The body is inset by this much on each side and maximising pushes the window out by the same
// amount, so both must keep using one value.
const int kShadowWidth = 10;
// The edge tests include both ends, so 2 catches three pixels: with the left edge at x 100,
// cursors at 100, 101 and 102 count.
const int kGrip = 2;
const QColor kBodyColor(38, 43, 48);

// The screen that holds the widget's window (the primary one when it lies on none).
QScreen* screenOf(const QWidget* widget)
{
    if (QScreen* screen = QGuiApplication::screenAt(widget->frameGeometry().center()))
        return screen;
    // Null when there is no screen at all, which is why the callers test the result.
    return QGuiApplication::primaryScreen();
}

}  // namespace

BaseWindow::BaseWindow(QWidget* parent)
    : QWidget(parent)
{
    ShellResources::ensureLoaded();
    // Without tracking, Qt sends move events only while a button is held, and the edge under a
    // hovering cursor would never be found.
    setMouseTracking(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    if (m_hasTitleBar)
        createTitleBar();
    // Uses the size the widget has now; a window resized later keeps its top-left corner and must
    // be centred again.
    centerOnScreen();
}

void BaseWindow::createTitleBar()
{
    titleBar = new MyTitleBar(this);
    titleBar->move(0, 0);
}

void BaseWindow::initMainGeometry(int marginW, int marginH)
{
    QScreen* screen = screenOf(this);
    if (!screen)
        return;
    const QRect screenRect = screen->geometry();
    const int sw = screenRect.width();
    const int sh = screenRect.height();
    int w = sw - 2 * marginW;
    int h = sh - 2 * marginH;
    // The floor of 1320 x 720 gives way to the screen size on small screens. With margin 50, a
    // screen 1366 wide gives w = 1266, raised to 1320; one 1280 wide gives w = 1180 and a floor of
    // 1280, so the window takes the full width.
    const int minW = (w < 1320 && sw < 1320) ? sw : 1320;
    const int minH = (h < 720 && sh < 720) ? sh : 720;
    setMinimumSize(minW, minH);
    if (w < minW)
        w = minW;
    if (h < minH)
        h = minH;
    setGeometry(sw / 2 - w / 2, sh / 2 - h / 2, w, h);
}

void BaseWindow::centerOnScreen()
{
    QScreen* screen = screenOf(this);
    if (!screen)
        return;
    const QSize screenSize = screen->geometry().size();
    move(screenSize.width() / 2 - width() / 2, screenSize.height() / 2 - height() / 2);
}

void BaseWindow::centerOnParent()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Global coordinates, as move() expects for a top-level window. A parent of 800 x 600 at (100,
    // 50) puts a 400 x 300 window at (300, 200).
    const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
    move(origin + QPoint(parent->width() / 2 - width() / 2, parent->height() / 2 - height() / 2));
}

void BaseWindow::showFullScreenMode()
{
    m_fullFill = true;
    showFullScreen();
    // The copies must be taken before the flags are cleared, because showNormalMode puts back
    // exactly these values.
    m_savedResizable = m_resizable;
    m_savedMovable = m_movable;
    m_resizable = false;
    m_movable = false;
    update();
}

void BaseWindow::showNormalMode()
{
    m_fullFill = false;
    showNormal();
    // A window that was fixed before full screen stays fixed. If full screen was never entered,
    // the copies still hold their initial true.
    m_resizable = m_savedResizable;
    m_movable = m_savedMovable;
}

void BaseWindow::hideTitleBar()
{
    if (titleBar)
        titleBar->hide();
}

void BaseWindow::setResizable(bool resizable)
{
    m_resizable = resizable;
}

void BaseWindow::setMovable(bool movable)
{
    m_movable = movable;
}

void BaseWindow::setShadow(bool shadow)
{
    m_shadow = shadow;
    update();
}

void BaseWindow::setTopResizable(bool topResizable)
{
    m_topResizable = topResizable;
}

void BaseWindow::moveToTopRight()
{
    const QWidget* parent = parentWidget();
    const int parentWidth = parent ? parent->width() : 0;
    const int barHeight = titleBar ? titleBar->height() : 0;
    // With a parent 1000 wide, a window 300 wide and a bar 40 high, the corner lands at (695, 45).
    setGeometry(parentWidth - width() - 5, barHeight + 5, width(), height());
}

void BaseWindow::onButtonMinClicked()
{
    // Tool windows normally have no taskbar entry to bring them back from, so they are hidden
    // instead of minimised.
    if (windowType() == Qt::Tool)
        hide();
    else
        showMinimized();
}

void BaseWindow::onButtonRestoreClicked()
{
    m_maximised = false;
    m_resizable = true;
    if (!titleBar)
        return;
    titleBar->setDragEnabled(true);
    QPoint pos;
    // A default QSize is (-1, -1) and therefore invalid; the check below relies on that if the
    // title bar leaves it untouched.
    QSize size;
    titleBar->restoreGeometry(pos, size);
    // Nothing remembered yet (the window was never maximised): keep the geometry.
    if (size.isValid())
        setGeometry(QRect(pos, size));
}

void BaseWindow::onButtonMaxClicked()
{
    m_maximised = true;
    m_resizable = false;
    if (titleBar) {
        titleBar->setDragEnabled(false);
        // Must run before setGeometry below, or the maximised rectangle would be remembered as the
        // one to restore.
        titleBar->saveRestoreGeometry(x(), y(), width(), height());
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // Pushes the shadow band outside the work area so that the body fills it: 1920 x 1040 at (0,
    // 0) becomes 1940 x 1060 at (-10, -10), and the 10-pixel inset brings the body back to 1920 x
    // 1040.
    if (m_shadow)
        area.adjust(-kShadowWidth, -kShadowWidth, kShadowWidth, kShadowWidth);
    setGeometry(area);
}

void BaseWindow::onButtonCloseClicked()
{
    m_fullFill = false;
    close();
    destroy(true, true);
}

void BaseWindow::sltMessageReceived(QString message)
{
    Q_UNUSED(message)
    if (!isVisible())
        return;
    // The stay-on-top hint lifts the window above the others and is then removed so that it does
    // not stay pinned. Changing window flags hides the widget, hence a show call after each
    // change.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    show();
    setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    showNormal();
}

void BaseWindow::updateRegion(const QPoint& cursor)
{
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const QPoint br = mapToGlobal(QPoint(width() - 1, height() - 1));
    const bool left = tl.x() <= cursor.x() && cursor.x() <= tl.x() + kGrip;
    const bool right = br.x() - kGrip <= cursor.x() && cursor.x() <= br.x();
    const bool top = tl.y() <= cursor.y() && cursor.y() <= tl.y() + kGrip;
    const bool bottom = br.y() - kGrip <= cursor.y() && cursor.y() <= br.y();

    // Corners come first: a cursor there also satisfies the single-edge tests below, which would
    // then win and resize one axis only.
    if (left && top) {
        m_region = RegionTopLeft;
        setCursor(Qt::SizeFDiagCursor);
    } else if (right && bottom) {
        m_region = RegionBottomRight;
        setCursor(Qt::SizeFDiagCursor);
    } else if (left && bottom) {
        m_region = RegionBottomLeft;
        setCursor(Qt::SizeBDiagCursor);
    } else if (right && top) {
        m_region = RegionTopRight;
        setCursor(Qt::SizeBDiagCursor);
    } else if (left) {
        m_region = RegionLeft;
        setCursor(Qt::SizeHorCursor);
    } else if (right) {
        m_region = RegionRight;
        setCursor(Qt::SizeHorCursor);
    } else if (top) {
        m_region = RegionTop;
        if (m_topResizable)
            setCursor(Qt::SizeVerCursor);
    } else if (bottom) {
        m_region = RegionBottom;
        setCursor(Qt::SizeVerCursor);
    } else {
        m_region = RegionCentre;
        setCursor(Qt::ArrowCursor);
    }
}

void BaseWindow::resizeFromEdge(const QPoint& cursor)
{
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const QPoint br = mapToGlobal(QPoint(width() - 1, height() - 1));
    // Starts from the current rectangle and shifts just the edges the region names; a corner sets
    // two of the flags, so both axes change.
    QRect target(tl, br);
    const bool leftEdge = m_region == RegionLeft || m_region == RegionTopLeft || m_region == RegionBottomLeft;
    const bool topEdge = m_region == RegionTop || m_region == RegionTopLeft || m_region == RegionTopRight;
    const bool rightEdge = m_region == RegionRight || m_region == RegionBottomRight || m_region == RegionTopRight;
    const bool bottomEdge = m_region == RegionBottom || m_region == RegionBottomLeft || m_region == RegionBottomRight;

    if (leftEdge) {
        // Once the minimum is reached the left edge stays put; otherwise Qt would widen the
        // rectangle again and the window would slide right. With the right edge at 1419 and a
        // minimum of 1320, a cursor at 99 changes nothing, while one at 50 moves the edge there.
        if (br.x() - cursor.x() <= minimumWidth())
            target.setX(tl.x());
        else
            target.setX(cursor.x());
    }
    if (topEdge) {
        if (br.y() - cursor.y() <= minimumHeight())
            target.setY(tl.y());
        else
            target.setY(cursor.y());
    }
    // The top-left corner is fixed here, so Qt's own enforcement of the minimum size cannot shift
    // the window and no check is needed.
    if (rightEdge)
        target.setWidth(cursor.x() - tl.x());
    if (bottomEdge)
        target.setHeight(cursor.y() - tl.y());
    setGeometry(target);
}

void BaseWindow::mousePressEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        m_pressed = true;
        // Remembers where the frame was grabbed so it does not jump: a press at (350, 240) on a
        // frame at (300, 200) stores (50, 40), and a cursor at (400, 300) then moves it to (350,
        // 260).
        if (m_region == RegionCentre)
            m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        break;
    case Qt::RightButton:
        break;
    default:
        QWidget::mousePressEvent(event);
    }
}

void BaseWindow::mouseReleaseEvent(QMouseEvent* event)
{
    releaseMouse();
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void BaseWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint cursor = event->globalPos();
    // The region is refreshed only while no button is down, so a drag keeps its edge even when the
    // cursor runs ahead of it.
    if (!m_pressed) {
        if (m_resizable)
            updateRegion(cursor);
    } else if (!m_movable) {
        // Neither moved nor resized.
    } else if (m_maximised && titleBar) {
        // Tested before the region, so this event neither moves nor resizes; dragging can go on
        // once the maximised flag is cleared.
        titleBar->onButtonRestoreClicked();
    } else if (m_region == RegionCentre) {
        move(cursor - m_dragOffset);
    } else {
        resizeFromEdge(cursor);
    }
    QWidget::mouseMoveEvent(event);
}

void BaseWindow::paintEvent(QPaintEvent* event)
{
    if (m_fullFill) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(0, 0, width(), height()), kBodyColor);
    } else if (m_shadow) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath body;
        body.addRoundedRect(QRectF(kShadowWidth, kShadowWidth, width() - 2 * kShadowWidth,
                                   height() - 2 * kShadowWidth),
                            3, 3);
        painter.fillPath(body, kBodyColor);
        // When maximised, the band lies outside the work area, so the rings are left out.
        if (!m_maximised) {
            painter.setBrush(Qt::NoBrush);
            for (int i = 0; i < kShadowWidth; ++i) {
                QColor ring(0, 0, 0);
                // Each ring sits one pixel further out and is fainter: alpha is 150 at i = 0, 50
                // at i = 4 and 0 at i = 9, so the shadow fades out before the window's edge.
                ring.setAlpha(int(150 - 50 * std::sqrt(double(i))));
                painter.setPen(QPen(ring, 1));
                painter.drawRoundedRect(QRectF(kShadowWidth - i, kShadowWidth - i,
                                               width() - 2 * kShadowWidth + 2 * i,
                                               height() - 2 * kShadowWidth + 2 * i),
                                        3, 3);
            }
        }
    }
    QWidget::paintEvent(event);
}

void BaseWindow::makeModalPopup()
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The tool type makes this a separate window even with a parent. Call it before showing: new
    // flags hide a visible window, and modality takes effect only at the next show.
    setWindowFlags(windowFlags() | Qt::Tool);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
}

void BaseWindow::closeAndRelease()
{
    close();
    // Queued because destroying at once would take the native window from under the handler still
    // running. With this as context, the call is dropped if the object is deleted first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isHidden())
                destroy();
        },
        Qt::QueuedConnection);
}

void BaseWindow::paintBodyOutline(const QColor& line, const QBrush& fill)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(line, 1, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(fill);
    // The same rectangle and radius as the body in paintEvent; change them together or the line
    // leaves the body's edge.
    painter.drawRoundedRect(QRectF(kShadowWidth, kShadowWidth, width() - 2 * kShadowWidth, height() - 2 * kShadowWidth),
                            3, 3);
}
