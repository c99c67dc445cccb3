#pragma once

#include "shell/framekit/basewindow.h"

// The clear-cache dialog of the main window's title bar. It emits BaseWindow::sigHide() when it
// hides.
//
// As it stands the class is the dialog's outline only; the learning page's work fills it in.
class ClearCacheWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit ClearCacheWidget(QWidget* parent = nullptr);

public slots:
    // Centres the dialog over its parent and shows it.
    void slotClearCacheShow();
};
