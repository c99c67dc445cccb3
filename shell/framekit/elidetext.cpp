/*
 * Shortens text for display by measuring it first, so text that clearly fits skips eliding.
 */
#include "shell/framekit/elidetext.h"

#include <QFontMetrics>

QString elideText(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) < width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}
