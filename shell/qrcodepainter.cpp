/*
 * Encodes a text with libqrencode, draws the resulting square of modules into an image and frees
 * the symbol once it is drawn.
 */
#include "shell/qrcodepainter.h"

#include <QPainter>

#include <qrencode.h>

QImage QrCodePainter::paint(const QString& text, QSize size, int margin)
{
    const QByteArray utf8 = text.toUtf8();
    QRcode* symbol = QRcode_encodeString(utf8.constData(), 2, QR_ECLEVEL_Q, QR_MODE_8, 1);
    if (!symbol)
        return QImage();
    const int modules = qMax(1, symbol->width);
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.fillRect(image.rect(), Qt::white);
    painter.setBrush(Qt::black);
    // The scale is fractional so the code fills the area: 160 pixels, margin 4 and 25 modules give
    // (160 - 8) / 25 = 6.08 pixels a module.
    const double sx = double(size.width() - 2 * margin) / modules;
    const double sy = double(size.height() - 2 * margin) / modules;
    for (int i = 0; i < symbol->width; ++i) {
        for (int j = 0; j < symbol->width; ++j) {
            // Only bit 0 of a module's byte tells black from white.
            if (symbol->data[i * symbol->width + j] & 0x01)
                painter.drawRect(QRectF(j * sx + margin, i * sy + margin, sx, sy));
        }
    }
    painter.end();
    QRcode_free(symbol);
    return image;
}
