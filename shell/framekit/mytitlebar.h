/*
 * Declares a title bar widget that keeps one set of controls and shows different subsets of them
 * according to an integer type. Input arrives through the public slots and the mouse overrides,
 * and leaves as signals, so an owning window connects to the bar and not to each control. The
 * setters and the pointer getters act on the same stored controls, and the private fit level sits
 * on top of the type, changing gaps and widths when the bar is narrow.
 */
#pragma once

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Forward declarations are enough here because the header only stores and returns pointers to
// these classes. Code that calls into a returned control must include that control's own header,
// while QPoint, QSize and QTimer are included because they are held by value.
class QHBoxLayout;
class QLabel;
class QPushButton;
class SearchWidget;
class TabButtonWidget;

// The title bar of every BaseWindow: logo, the main window's tab row and search box, a title
// label, tool buttons and window buttons. A TitleBarType chooses which of them are visible;
// every button is reported by a signal of its own. Dragging the bar moves its window and a
// double-click maximises or restores the window (types 1, 3 and 6).
class MyTitleBar : public QWidget
{
    Q_OBJECT
public:
    // The values are explicit because the type travels as a plain int through setTitleBarType()
    // and titleBarType(). Renumbering an entry would silently change the meaning of a number
    // passed by a caller.
    enum TitleBarType : int {
        TitleMinClose = 0,
        TitleWindowButtons = 1,
        TitleCloseOnly = 2,
        TitleToolButtons = 3,
        TitleLockButtons = 4,
        TitleMainLocked = 5,
        TitleMain = 6,
        TitleLogin = 7
    };

    explicit MyTitleBar(QWidget* parent = nullptr);

    void setTitleBarType(int type);
    int titleBarType() const { return m_type; }
    void setBackgroundColor(int r, int g, int b, int a);
    void setBottomLine(bool bottomLine);
    void setWidthMargin(int margin);
    void setDragEnabled(bool enabled);
    // Takes four loose integers, while the reading side below hands the same geometry back as a
    // point and a size.
    void saveRestoreGeometry(int x, int y, int w, int h);
    // Both arguments are outputs, overwritten through the references. The name hides
    // QWidget::restoreGeometry(const QByteArray&), so a call with a byte array on a MyTitleBar
    // needs the QWidget:: qualifier.
    void restoreGeometry(QPoint& pos, QSize& size);
    void setLogo(const QString& path);
    void setDefaultLogo();
    void setUserPhoto(const QPixmap& photo);
    // Despite its name this is a QLabel, which has no clicked signal. Clicks on it have to be
    // observed as mouse events, for example by an event filter.
    QLabel* userButton() const { return m_userPhoto; }
    void installUserButtonFilter(QObject* filter);
    void setBackButtonVisible(bool visible);
    void setPreButtonEnabled(bool enabled);
    void setNextButtonEnabled(bool enabled);
    void selectTab(int index);
    void setSearchHistory(const QStringList& history);
    void setRetrievalList(const QStringList& list);
    // Returned by value: editing the result leaves the bar's history alone, and a changed list has
    // to go back through setSearchHistory().
    QStringList searchHistory() const;
    void clearSearchText();

    // The controls, by the names the layouts use (for the windows that own the bar and tests).
    QPushButton* minimizeButton() const { return m_buttonMin; }
    // These getters expose the stored raw pointers, so hiding or restyling a control through one
    // changes the bar itself. Deleting a control that way would leave the member dangling.
    QPushButton* restoreButton() const { return m_buttonRestore; }
    QPushButton* maximizeButton() const { return m_buttonMax; }
    QPushButton* closeButton() const { return m_buttonClose; }
    QPushButton* backButton() const { return m_buttonBack; }
    // The public names differ from the members and signals here: the cache button is m_buttonDown
    // with signalButtonDownClicked(), and the refresh button is m_buttonUpdate with
    // signalButtonUpdateClicked().
    QPushButton* cacheButton() const { return m_buttonDown; }
    QPushButton* refreshButton() const { return m_buttonUpdate; }
    QPushButton* previousPageButton() const { return m_buttonPre; }
    QPushButton* nextPageButton() const { return m_buttonNext; }
    QPushButton* lockButton() const { return m_buttonLock; }
    QPushButton* unlockButton() const { return m_buttonUnlock; }
    QPushButton* eyeCareButton() const { return m_buttonEyeCare; }
    QPushButton* clearCacheButton() const { return m_buttonClearCache; }
    QLabel* logoLabel() const { return m_logo; }
    QLabel* titleLabel() const { return m_title; }
    TabButtonWidget* tabRow() const { return m_tabRow; }
    SearchWidget* searchBox() const { return m_search; }

signals:
    void signalButtonMinClicked();
    void signalButtonRestoreClicked();
    void signalButtonMaxClicked();
    void signalButtonCloseClicked();
    void signalButtonLockClicked();
    void signalButtonUnlockClicked();
    void signalButtonEyeCareClicked();
    // The only button signal without a matching on...Clicked() slot in the public slots below.
    void signalButtonClearCacheClicked();
    void signalButtonDownClicked();
    void signalButtonUpdateClicked();
    void signalButtonBackClicked();
    void signalButtonPreClicked();
    void signalButtonNextClicked();
    void signalTabButtonClicked(int index);
    void signalSearchStart(QString text);
    void signalRetrievalStart(QString text);

public slots:
    void onRollTitle();
    void onButtonDownClicked();
    void onButtonUpdateClicked();
    void onButtonBackClicked();
    void onButtonPreClicked();
    void onButtonNextClicked();
    void onButtonLockClicked();
    void onButtonUnlockClicked();
    void onButtonEyeCareClicked();
    void onTabButtonClicked(int index);
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    void onButtonCloseClicked();

protected:
    // Receives events only from objects on which this bar was installed as a filter. Returning
    // true stops an event from reaching the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Qt delivers moves only while a mouse button is held, unless mouse tracking is switched on
    // for the widget.
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void connectControls();
    QPushButton* makeButton(const QString& toolTip, QSize size, const QString& picture, const QString& slices,
                            const QString& extraStyle = QString());
    bool isMaximiseLayout() const;
    // Narrow bars (the main window on a screen below 1366 pixels) step down until the layout
    // fits: 0 as designed, 1 smaller gaps, 2 also a narrower search box, 3 also no logo. Every
    // control of the layout stays visible and clickable.
    void fitLayout();
    void setCompactLevel(int level);

    // The control pointers start as null, so a getter hands out null until the control has been
    // created.
    QLabel* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_buttonMin = nullptr;
    QPushButton* m_buttonRestore = nullptr;
    QPushButton* m_buttonMax = nullptr;
    QPushButton* m_buttonClose = nullptr;
    QPushButton* m_buttonBack = nullptr;
    QPushButton* m_buttonDown = nullptr;
    QPushButton* m_buttonUpdate = nullptr;
    QLabel* m_userPhoto = nullptr;
    QPushButton* m_buttonPre = nullptr;
    QPushButton* m_buttonNext = nullptr;
    QPushButton* m_buttonLock = nullptr;
    QPushButton* m_buttonUnlock = nullptr;
    QPushButton* m_buttonEyeCare = nullptr;
    QPushButton* m_buttonClearCache = nullptr;
    QHBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_leftGroup = nullptr;
    QHBoxLayout* m_toolGroup = nullptr;
    QHBoxLayout* m_windowGroup = nullptr;
    QHBoxLayout* m_rightGroup = nullptr;
    int m_compactLevel = 0;
    // Starts false to agree with compact level 0, at which the logo is not hidden for lack of
    // room.
    bool m_logoHiddenByFit = false;
    // The four zeros together describe a fully transparent black, because the alpha is 0 too.
    // Colour channels in Qt run from 0 to 255.
    int m_colorR = 0;
    int m_colorG = 0;
    int m_colorB = 0;
    int m_colorA = 0;
    QPoint m_restorePos;
    // A default QSize is -1 by -1 and reports itself invalid, whereas the default point above is
    // the valid position 0,0. Only the size can therefore tell whether a geometry was ever stored.
    QSize m_restoreSize;
    bool m_pressed = false;
    QPoint m_lastCursor;
    // Held by value, so it stops and is destroyed together with the bar.
    QTimer m_titleTimer;
    QString m_titleText;
    // Kept as an int, so the compiler does not reject a number outside 0 to 7.
    int m_type = TitleWindowButtons;
    int m_widthMargin = 0;
    bool m_bottomLine = false;
    bool m_dragParent = true;
    TabButtonWidget* m_tabRow = nullptr;
    SearchWidget* m_search = nullptr;
};
