#pragma once

#include <QWidget>

// A desktop wallpaper behind the demo's windows, for screenshots on a bare X server.
class DemoBackdrop : public QWidget
{
    Q_OBJECT
public:
    explicit DemoBackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
