#include "learning/clearcachewidget.h"

ClearCacheWidget::ClearCacheWidget(QWidget* parent)
    : BaseWindow(parent)
{
    setObjectName(QStringLiteral("ClearCacheWidget"));
}

void ClearCacheWidget::slotClearCacheShow() {}
