#pragma once

#include "shell/framekit/basewindow.h"

// A dialog as the client builds them: see-through shadow band, the close-only title bar placed
// by the dialog recipe, and a body that can be dragged and resized from its edges.
class DemoDialog : public BaseWindow
{
    Q_OBJECT
public:
    explicit DemoDialog(QWidget* parent = nullptr);

    MyTitleBar* bar() const { return titleBar; }

public slots:
    void slotPushButtonCloseClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
};
