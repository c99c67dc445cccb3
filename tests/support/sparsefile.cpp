/*
 * Writes and checks huge files by touching only a few marked blocks. blockOffsets() derives the
 * places from the size alone and block() derives the text from offset and size, so create() and
 * matches() agree without any stored record.
 */
#include "tests/support/sparsefile.h"

#include <QFile>

#include <algorithm>

namespace {
constexpr int kBlockBytes = 64;
}

QList<qint64> SparseFile::blockOffsets(qint64 size)
{
    // The middle two blocks straddle their marks: the first covers bytes 2147483616 to 2147483679,
    // half on each side of 2 GiB.
    QList<qint64> offsets { 0, (1LL << 31) - kBlockBytes / 2, (1LL << 32) - kBlockBytes / 2, size - kBlockBytes };
    // The shift of 4096 keeps these blocks clear of the straddling ones, as 2 GiB and 4 GiB are
    // multiples of kSpacing too.
    for (qint64 at = kSpacing; at < size; at += kSpacing)
        offsets << at + 4096;
    std::sort(offsets.begin(), offsets.end());
    // Blocks never overlap, and none lies outside the file.
    QList<qint64> kept;
    // With size 100 the candidates inside the file are 0 and 36, and 36 is dropped for lying below
    // 0 + 64. With size 10 the end candidate -54 becomes 0 and the second 0 is dropped. Size 0
    // keeps none.
    for (qint64 at : offsets) {
        at = std::max<qint64>(0, at);
        if (at < size && (kept.isEmpty() || at >= kept.last() + kBlockBytes))
            kept << at;
    }
    return kept;
}

QByteArray SparseFile::block(qint64 offset, qint64 size)
{
    QByteArray text = QByteArray("sparse block at ") + QByteArray::number(offset) + " of " + QByteArray::number(size);
    text = text.leftJustified(kBlockBytes - 1, '.', true) + '\n';
    // Cut at the end of the file, so that writing a block never makes the file longer.
    return text.left(int(std::min<qint64>(kBlockBytes, size - offset)));
}

bool SparseFile::create(const QString& path, qint64 size)
{
    QFile file(path);
    // Truncating first drops old content, so all bytes outside the blocks read as zero after
    // resize().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(size))
        return false;
    for (qint64 at : blockOffsets(size)) {
        const QByteArray data = block(at, size);
        if (!file.seek(at) || file.write(data) != data.size())
            return false;
    }
    // Writes are buffered, so a full disk may show only here.
    return file.flush();
}

bool SparseFile::matches(const QString& path, qint64 size, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 cannot be opened").arg(path);
        return false;
    }
    if (file.size() != size) {
        *why = QStringLiteral("%1 holds %2 bytes, not %3").arg(path).arg(file.size()).arg(size);
        return false;
    }
    qint64 previousEnd = 0;
    for (qint64 at : blockOffsets(size)) {
        // A few bytes of the hole before each block, then the block itself.
        const qint64 gap = std::min<qint64>(at - previousEnd, 16);
        const QByteArray expected = QByteArray(int(gap), '\0') + block(at, size);
        if (!file.seek(at - gap) || file.read(expected.size()) != expected) {
            *why = QStringLiteral("%1 differs near offset %2").arg(path).arg(at);
            return false;
        }
        // expected includes the gap, so it is taken off again: 70 + 70 - 6 = 134.
        previousEnd = at + expected.size() - gap;
    }
    return true;
}
