#pragma once

#include <QWidget>

// A bar that fills its whole rectangle with one RGBA colour (black at alpha 189 unless set).
// The player forms use it for the bars laid over the picture.
class PlayStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit PlayStatusBar(QWidget* parent = nullptr);

    void setBackgroundColor(int r, int g, int b, int a);
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_alpha = 189;
};
