#pragma once

#include <QString>

// The benchmark's course-ware: a 70-page QPdfWriter PDF of 50 text pages, 10 full-page photo
// pages and 10 vector-drawing pages (every seventh page a photo, every seventh from the fourth a
// drawing).
class BenchPdf
{
public:
    enum Kind { Text, Photo, Vector };

    static constexpr int kPages = 70;
    static Kind kindOf(int page);
    static const char* kindName(Kind kind);
    static bool write(const QString& path);
};
