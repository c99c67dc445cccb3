#pragma once

#include <QFont>
#include <QString>

// The text cut on the right with an ellipsis so that it fits `width` pixels in `font`; unchanged
// when it is narrower than the width already.
QString elideText(const QFont& font, const QString& text, int width);
