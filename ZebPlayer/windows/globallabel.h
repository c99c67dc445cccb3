#pragma once

#include <QLabel>

// A translucent tool-window label: the hover tip that floats over a native video window.
class GlobalLabel : public QLabel
{
    Q_OBJECT
public:
    GlobalLabel(QWidget* parent, double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_opacity;
};
