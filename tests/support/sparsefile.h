#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Large files that take almost no disk: a hole with a marked block at the start, every
// kSpacing bytes, on both sides of the 2 GiB and 4 GiB marks and at the end. Each block names its
// own offset, so a copy can be checked at those places without reading it all.
class SparseFile
{
public:
    static constexpr qint64 kSpacing = 256LL * 1024 * 1024;

    // Makes (or replaces) the file at path with the given size.
    static bool create(const QString& path, qint64 size);
    // Whether the file at path has the size and the marked blocks of a file that create() made;
    // why says what differs.
    static bool matches(const QString& path, qint64 size, QString* why);

private:
    static QList<qint64> blockOffsets(qint64 size);
    static QByteArray block(qint64 offset, qint64 size);
};
