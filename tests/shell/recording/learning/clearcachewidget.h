#pragma once

// The clear-cache dialog as the main window's routing tests see it: its one slot noted in the
// RoutingLog.

#include "shell/framekit/basewindow.h"

class ClearCacheWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit ClearCacheWidget(QWidget* parent = nullptr);

public slots:
    void slotClearCacheShow();
};
