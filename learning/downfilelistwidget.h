#pragma once

#include "shell/framekit/basewindow.h"

// The lesson window's cache-task dialog: the lessons of the play list to cache. It closes on the
// "EyeCareTip" notification.
//
// As it stands the class is the dialog's outline only; the learning page's work fills it in.
class DownFileListWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit DownFileListWidget(QWidget* parent = nullptr);
};
