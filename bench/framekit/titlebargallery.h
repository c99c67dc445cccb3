#pragma once

#include <QList>
#include <QWidget>

class MyTitleBar;

// The eight layouts of the title bar, one bar per row with its number and name.
class TitleBarGallery : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBarGallery(QWidget* parent = nullptr);

    // The bars in layout order (0 to 7).
    QList<MyTitleBar*> bars() const { return m_bars; }

private:
    QList<MyTitleBar*> m_bars;
};
