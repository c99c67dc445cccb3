#pragma once

#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// PDF files for the course-ware tests, written with QPdfWriter: numbered pages of a given size,
// each with an optional coloured block in its middle (margins stay white) so that a rendered page
// tells whose page it is, and other files a viewer must cope with.
class TestPdf
{
public:
    struct Pages
    {
        int count = 1;
        QPageSize size = QPageSize(QPageSize::A4);
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QColor block;            // no block when invalid
        qreal blockOpacity = 1.0;
    };

    // Writes the pages; false when the file cannot be written.
    static bool write(const QString& path, const Pages& pages);
    static bool write(const QString& path, int count);

    // The first half of a valid file's bytes.
    static bool writeTruncated(const QString& path, int count);
    // A PDF whose page tree counts three pages but holds two (A4, then 300 x 400 points): its
    // third page cannot be loaded.
    static bool writeWithMissingPage(const QString& path);
    // A JPEG picture stored under the given (PDF) name.
    static bool writeJpeg(const QString& path);
    // An image file (PNG) of the given size.
    static bool writeImage(const QString& path, int width, int height);
};
