#pragma once

#include <QWidget>

// A plain widget that draws 1-pixel horizontal lines along its top edge, its bottom edge or both,
// in a settable colour: the body of the message box and a separator in forms.
class PainterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PainterWidget(QWidget* parent = nullptr);

    void setDrawTop(bool drawTop);
    void setDrawBottom(bool drawBottom);
    void setFullWidth(bool fullWidth);
    void setColor(int red, int green, int blue, int alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_drawTop = true;
    bool m_drawBottom = false;
    bool m_fullWidth = false;
    int m_red = 151;
    int m_green = 151;
    int m_blue = 151;
    // Every form sets the full colour before the widget is first shown.
    int m_alpha = 255;
};
