#pragma once

#include <QBrush>
#include <QColor>
#include <QPoint>
#include <QWidget>

class MyTitleBar;

// Base of every framed window of the client: a frameless top-level widget that paints its own
// dark body with rounded corners and a soft shadow band of 10 pixels, moves when its body is
// dragged, resizes from its three outermost pixel rows and columns, maximises to the work area
// and owns its title bar. Subclasses other than the main window switch on the translucent
// background so that the shadow band is see-through, and call BaseWindow::paintEvent first.
class BaseWindow : public QWidget
{
    Q_OBJECT
public:
    // The region under the cursor, found while hovering.
    enum ResizeRegion : int {
        RegionTop = 0,
        RegionBottom = 1,
        RegionLeft = 2,
        RegionRight = 3,
        RegionTopLeft = 4,
        RegionBottomLeft = 5,
        RegionBottomRight = 6,
        RegionTopRight = 7,
        RegionCentre = 8
    };

    explicit BaseWindow(QWidget* parent = nullptr);

    void initMainGeometry(int marginW, int marginH);
    void centerOnScreen();
    void centerOnParent();
    void showFullScreenMode();
    void showNormalMode();
    void hideTitleBar();
    void setResizable(bool resizable);
    void setMovable(bool movable);
    void setShadow(bool shadow);
    void setTopResizable(bool topResizable);
    void moveToTopRight();

    // What the frame is doing now (for the windows built on it and for tests).
    int resizeRegion() const { return m_region; }
    bool isMaximised() const { return m_maximised; }
    bool hasShadow() const { return m_shadow; }
    bool isResizable() const { return m_resizable; }
    bool isMovable() const { return m_movable; }

signals:
    void sigHide();

public slots:
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    void onButtonCloseClicked();
    virtual void sltMessageReceived(QString message);

protected:
    void createTitleBar();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Makes the window an application-modal tool pop-up with a see-through shadow band that
    // tracks the hovering mouse (for its edges); closing it never ends the client.
    void makeModalPopup();
    // Draws a 1-pixel rounded line round the body, just inside the shadow band, over the fill;
    // the framed dialogs call it after BaseWindow::paintEvent to set themselves off.
    void paintBodyOutline(const QColor& line = QColor(47, 179, 255), const QBrush& fill = Qt::NoBrush);

    // Closes the window and lets its native window go once the event that led here has been
    // handled; the next showing makes a new one (a window shown again by then keeps it).
    void closeAndRelease();

    MyTitleBar* titleBar = nullptr;

private:
    void updateRegion(const QPoint& cursor);
    void resizeFromEdge(const QPoint& cursor);

    bool m_hasTitleBar = true;
    bool m_resizable = true;
    bool m_savedResizable = true;
    bool m_movable = true;
    bool m_savedMovable = true;
    bool m_fullFill = false;
    bool m_shadow = true;
    bool m_topResizable = true;
    int m_region = RegionCentre;
    bool m_pressed = false;
    QPoint m_dragOffset;
    bool m_maximised = false;
};
