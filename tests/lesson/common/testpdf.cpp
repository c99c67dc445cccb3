/*
 * Writes sample documents to disk: PDFs drawn page by page, a copy cut in half, a hand-written PDF
 * with an inconsistent page count, and single-colour images. The page-count overload and the
 * truncated variant both build on the general write(), and failures come back as false.
 */
#include "tests/lesson/common/testpdf.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

bool TestPdf::write(const QString& path, const Pages& pages)
{
    QPdfWriter writer(path);
    // At 72 dpi one painter unit is one point, so the page rectangle in points below fits the
    // painter's coordinates.
    writer.setResolution(72);
    if (!writer.setPageLayout(QPageLayout(pages.size, pages.orientation, QMarginsF(0, 0, 0, 0))))
        return false;
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pages.count; ++i) {
        // The first page exists once painting begins, so three pages need two calls; a count of 0
        // still leaves one blank page.
        if (i > 0 && !writer.newPage())
            return false;
        const QRectF page = QRectF(QPointF(0, 0), writer.pageLayout().fullRect(QPageLayout::Point).size());
        if (pages.block.isValid()) {
            painter.setOpacity(pages.blockOpacity);
            // The block fills the middle half each way: on a 400 by 800 page, x 100 to 300 and y
            // 200 to 600.
            painter.fillRect(page.adjusted(page.width() / 4, page.height() / 4, -page.width() / 4, -page.height() / 4),
                             pages.block);
            painter.setOpacity(1.0);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(page.left() + 40, page.top() + 40, page.width() - 80, 40), Qt::AlignLeft,
                         QStringLiteral("Page %1").arg(i + 1));
    }
    return painter.end();
}

bool TestPdf::write(const QString& path, int count)
{
    Pages pages;
    pages.count = count;
    return write(path, pages);
}

bool TestPdf::writeTruncated(const QString& path, int count)
{
    const QString whole = path + QStringLiteral(".whole");
    if (!write(whole, count))
        return false;
    QFile source(whole);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    source.close();
    QFile::remove(whole);
    QFile cut(path);
    // A PDF's cross-reference table and trailer stand at its end, so the first half lacks them;
    // 1001 bytes become 500.
    return cut.open(QIODevice::WriteOnly) && cut.write(bytes.left(bytes.size() / 2)) == bytes.size() / 2;
}

bool TestPdf::writeWithMissingPage(const QString& path)
{
    // The page tree claims three pages but lists two, objects 3 and 4, which differ in size.
    const QByteArray text = "%PDF-1.4\n"
                            "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                            "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >> endobj\n"
                            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
                            "4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >> endobj\n"
                            "trailer << /Root 1 0 R >>\n"
                            "%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool TestPdf::writeJpeg(const QString& path)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image.save(path, "JPEG");
}

bool TestPdf::writeImage(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(230, 120, 40));
    // A zero width or height makes a null image, and saving that returns false.
    return image.save(path, "PNG");
}
