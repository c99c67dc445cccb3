/*
 * Converts between a media file and its container by streaming blocks through copyContainer, where
 * the wrap flag decides whether a header is written first or skipped in the source. The two public
 * functions only convert the paths and choose a default destination. Every failure comes back as a
 * ZebResult value.
 */
#include "learning/store/zebfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

const char kKindTag[] = "ZEBVIDEOPLAY";
const char kMarker[] = "VelmoraOfflineLessonContainerWrittenByTheDesktopLearnerClient";
static_assert(sizeof(kKindTag) - 1 == 12, "the kind tag fills 12 bytes");
static_assert(sizeof(kMarker) - 1 == 61, "the marker is 61 letters");

const QLatin1String kSuffix(".zeb");

void putLe32(char* at, quint32 value)
{
    // Lowest byte first whatever the host's byte order: 0xEFEF is stored as EF EF 00 00.
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

QByteArray header()
{
    // The zero fill matters: the gap between the marker and the last four bytes is not written
    // again.
    QByteArray h(kZebHeaderSize, '\0');
    putLe32(h.data(), 0xEFEF);
    putLe32(h.data() + 4, 0);
    std::memcpy(h.data() + 8, kKindTag, 12);
    std::memcpy(h.data() + 20, kMarker, 61);   // followed by its zero at 81
    putLe32(h.data() + 1020, 0xEFEF);
    return h;
}

bool sameFile(const QString& a, const QString& b)
{
    // Device and inode also match when one path is a link to the other. If either stat fails, as
    // for a destination that does not exist yet, the absolute paths are compared as text.
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

int copyContainer(const QString& sourcePath, const QString& destinationPath, bool wrap)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ZebSourceError;
    // Exactly 1024 bytes is accepted and unwraps to an empty file.
    if (!wrap && source.size() < kZebHeaderSize)
        return ZebSourceError;
    // The path is empty here when unwrapping a source without the suffix and with no destination
    // given.
    if (destinationPath.isEmpty() || sameFile(sourcePath, destinationPath))
        return ZebDestinationError;

    // Written beside the destination and renamed over it only once every byte is on disk.
    QSaveFile destination(destinationPath);
    if (!destination.open(QIODevice::WriteOnly))
        return ZebDestinationError;

    // The nothrow form returns null instead of throwing, so a failed allocation can be reported as
    // a result code.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kZebBlockSize]);
    if (!buffer) {
        destination.cancelWriting();
        return ZebBufferError;
    }

    if (wrap) {
        const QByteArray h = header();
        if (destination.write(h) != h.size()) {
            destination.cancelWriting();
            return ZebCopyError;
        }
    } else if (!source.seek(kZebHeaderSize)) {
        destination.cancelWriting();
        return ZebCopyError;
    }

    for (;;) {
        const qint64 got = source.read(buffer.get(), kZebBlockSize);
        if (got < 0) {
            destination.cancelWriting();
            return ZebCopyError;
        }
        // Zero means the end of the source; a shorter block before that is written with its real
        // length.
        if (got == 0)
            break;
        if (destination.write(buffer.get(), got) != got) {
            destination.cancelWriting();
            return ZebCopyError;
        }
    }
    return destination.commit() ? ZebOk : ZebCopyError;
}

} // namespace

QString zebPlainPath(const QString& zebPath)
{
    const QString name = QFileInfo(zebPath).fileName();
    // The match is case-sensitive. A file named just ".zeb" is refused too, since removing the
    // suffix would leave only its folder.
    if (!name.endsWith(kSuffix) || name.size() == kSuffix.size())
        return QString();
    return zebPath.left(zebPath.size() - kSuffix.size());
}

int wrapZebFile(std::string source, std::string destination)
{
    const QString from = QString::fromStdString(source);
    const QString to = destination.empty() ? from + kSuffix : QString::fromStdString(destination);
    return copyContainer(from, to, true);
}

int unwrapZebFile(std::string source, std::string destination)
{
    const QString from = QString::fromStdString(source);
    const QString to = destination.empty() ? zebPlainPath(from) : QString::fromStdString(destination);
    return copyContainer(from, to, false);
}
