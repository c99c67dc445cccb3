#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Paints a text as a QR code (minimum version 2, error correction Q, 8-bit data, case-sensitive)
// for the payment dialog: black modules on white, filling the picture but for a white margin of
// `margin` pixels on every side. A text the encoder cannot take gives a null image.
class QrCodePainter
{
public:
    static QImage paint(const QString& text, QSize size, int margin);
};
