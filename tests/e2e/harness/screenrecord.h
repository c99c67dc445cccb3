#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// Pictures of the whole X screen (the root window, so libvlc's video shows too), kept as
// NN-step.png in one folder, and what the test reads from them.
class ScreenRecord
{
public:
    // Empties `folder` of earlier pictures.
    explicit ScreenRecord(const QString& folder);

    // Grabs the root window, saves it as the next NN-name.png and returns it.
    QImage shoot(const QString& name);
    static QImage grab();
    // Distinct colours inside `area` of `image` (clipped to the image), counted up to `limit`.
    static int colourCount(const QImage& image, const QRect& area, int limit = 4096);
    // The share (0..1) of the pixels inside `area` of `image` (clipped to the image) whose red,
    // green and blue each lie within `tolerance` of `colour`'s; 0 for an empty area.
    static double shareOf(const QImage& image, const QRect& area, QRgb colour, int tolerance = 8);

    QString folder() const { return m_folder; }

private:
    QString m_folder;
    int m_next = 1;
};
