#pragma once

#include <QWidget>

class QFrame;
class QSplitter;

// Splits the lesson window into the player on the left and the side list on the right. The list
// can be dragged narrower, wider up to a limit, or away, or toggled, and the window reports when
// the list appears (sigListIsHided) and when it goes (sigListIsShowed), once per change; the
// player's list button follows these reports.
class SlidingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SlidingWindow(QWidget* parent = nullptr);

    void addMainWidget(QWidget* widget);
    void addListWidget(QWidget* widget);
    // The width the list gets when it is shown, applied at once.
    void applyListWidth(int width);
    // The list width and the widest the list may be dragged; both apply at once.
    void setListWidth(int width, int maximumWidth);
    bool isListVisible() const;

    QSplitter* splitter() const { return m_splitter; }

public slots:
    void slotClickedBtn();
    void slotSplitterMoved(int pos, int index);

signals:
    // The list has become visible.
    void sigListIsHided();
    // The list has gone.
    void sigListIsShowed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reportListState();

    QSplitter* m_splitter = nullptr;
    QFrame* m_mainFrame = nullptr;
    QFrame* m_listFrame = nullptr;
    int m_listWidth = 310;
    int m_maximumListWidth = 0;
    bool m_listShown = true;
};
