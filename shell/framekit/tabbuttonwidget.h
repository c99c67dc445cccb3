#pragma once

#include <QVector>
#include <QWidget>

class QHBoxLayout;
class TabButtonItem;

// The tab row of the main window's title bar: tabs side by side, at most one selected. Selecting
// a tab, by a click or from code, reports its index.
class TabButtonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TabButtonWidget(QWidget* parent = nullptr);

    void addTab(const QString& text);

    // The tabs in the order of creation (for the window that owns the row and tests).
    QVector<TabButtonItem*> tabs() const { return m_tabs; }

signals:
    void sigTabButtonClicked(int index);
    void sigTabButtonRemoved(int index);

public slots:
    void slotTabButtonItemClicked(int index);
    void slotTabButtonItemRemoved(int index);

private:
    QHBoxLayout* m_layout = nullptr;
    QVector<TabButtonItem*> m_tabs;
    QVector<TabButtonItem*> m_laidOut;
    int m_nextIndex = 0;
};
