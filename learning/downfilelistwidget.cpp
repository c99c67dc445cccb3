#include "learning/downfilelistwidget.h"

DownFileListWidget::DownFileListWidget(QWidget* parent)
    : BaseWindow(parent)
{
    setObjectName(QStringLiteral("DownFileListWidget"));
}
