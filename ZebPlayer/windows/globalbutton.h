#pragma once

#include <QPushButton>

// A translucent, always-on-top tool-window button: it floats over a native video window, which
// ordinary child widgets cannot cover. Leaving it is reported by sigHideGlobalBtn().
class GlobalButton : public QPushButton
{
    Q_OBJECT
public:
    GlobalButton(QWidget* parent, double opacity);

signals:
    void sigHideGlobalBtn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    float m_opacity;
};
