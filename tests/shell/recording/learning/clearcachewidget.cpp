/*
 * Notes the request to show the dialog in the RoutingLog and shows nothing.
 */
#include "learning/clearcachewidget.h"

#include "tests/shell/recording/routinglog.h"

ClearCacheWidget::ClearCacheWidget(QWidget* parent)
    : BaseWindow(parent)
{
}

void ClearCacheWidget::slotClearCacheShow()
{
    RoutingLog::note(QStringLiteral("ClearCacheWidget::slotClearCacheShow()"));
}
