/*
 * Takes numbered pictures of the screen and measures colours in them. Both measurements clip the
 * area to the picture and convert it to 32-bit pixels, so that a scan line can be read as an array
 * of QRgb whatever format the grab had. They need only an image, not a ScreenRecord.
 */
#include "tests/e2e/harness/screenrecord.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>

ScreenRecord::ScreenRecord(const QString& folder)
    : m_folder(folder)
{
    QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    for (const QString& name : dir.entryList({QStringLiteral("*.png")}, QDir::Files))
        dir.remove(name);
}

QImage ScreenRecord::grab()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

QImage ScreenRecord::shoot(const QString& name)
{
    const QImage image = grab();
    // The number is padded to two digits: step 1 named "login" becomes "01-login.png".
    image.save(QStringLiteral("%1/%2-%3.png").arg(m_folder).arg(m_next++, 2, 10, QLatin1Char('0')).arg(name));
    return image;
}

int ScreenRecord::colourCount(const QImage& image, const QRect& area, int limit)
{
    const QRect clipped = area & image.rect();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    // An area wholly outside the image clips to an empty rectangle, whose bottom lies above its
    // top, so the loops do not run and the count is 0.
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            colours.insert(line[x]);
            if (colours.size() >= limit)
                return limit;
        }
    }
    return colours.size();
}

double ScreenRecord::shareOf(const QImage& image, const QRect& area, QRgb colour, int tolerance)
{
    const QRect clipped = area & image.rect();
    if (clipped.isEmpty())
        return 0.0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // With tolerance 8, a channel value of 200 accepts 192 to 208.
    const auto near = [tolerance](int a, int b) { return qAbs(a - b) <= tolerance; };
    qint64 matching = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb pixel = line[x];
            if (near(qRed(pixel), qRed(colour)) && near(qGreen(pixel), qGreen(colour))
                && near(qBlue(pixel), qBlue(colour)))
                ++matching;
        }
    }
    // The divisor is the clipped area: if half of a 10x10 area lies outside the image and 25
    // pixels match, the share is 25/50 = 0.5.
    return double(matching) / (qint64(clipped.width()) * clipped.height());
}
