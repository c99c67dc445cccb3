/*
 * Turns received text into local file names by checking each part against a narrow set of
 * characters, joining the parts and then checking the path as a whole. What suffixOf() finds among
 * imageSuffixes() and what addressTag() returns both pass the checks of lessonFile(). A part that
 * fails is not repaired: the result is an empty text, which callers must test before they use it
 * as a path.
 */
#include "core/util/remotefilename.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUrl>

namespace {

const int kMaxIdLength = 32;
const int kMaxSuffixLength = 8;

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit() would also accept the digits of other scripts, so the range is spelled out.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool allAsciiAlnum(const QString& text)
{
    for (const QChar c : text) {
        if (!isAsciiAlnum(c))
            return false;
    }
    return true;
}

} // namespace

bool RemoteFileName::isLessonId(const QString& id)
{
    if (id.isEmpty() || id.size() > kMaxIdLength)
        return false;
    for (const QChar c : id) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

QString RemoteFileName::suffixOf(const QString& url, const QStringList& allowed)
{
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid())
        return QString();
    const QString path = address.path(QUrl::FullyDecoded);
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString suffix = fileName.mid(dot).toLower();
    return allowed.contains(suffix) ? suffix : QString();
}

const QStringList& RemoteFileName::imageSuffixes()
{
    static const QStringList suffixes { QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".gif"), QStringLiteral(".bmp") };
    return suffixes;
}

QString RemoteFileName::lessonFile(const QString& folder, const QString& prefix, const QString& lessonId,
                                   const QString& suffix, const QString& tag)
{
    if (folder.isEmpty() || !isLessonId(lessonId) || !allAsciiAlnum(tag))
        return QString();
    // The length counts the dot, so a suffix has one to seven letters or digits after it.
    if (suffix.size() < 2 || suffix.size() > kMaxSuffixLength || suffix.at(0) != QLatin1Char('.')
        || !allAsciiAlnum(suffix.mid(1)))
        return QString();
    // Prefix "pic", id "42", tag "1a2b" and suffix ".png" give "pic42-1a2b.png"; without a tag the
    // hyphen goes too.
    const QString name = prefix + lessonId + (tag.isEmpty() ? QString() : QLatin1Char('-') + tag) + suffix;
    // The prefix is the one part not checked above, so separators and NUL are looked for in the
    // whole name.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    // cleanPath() drops a trailing "/" except from the root itself, which is why the comparison
    // below treats "/" separately.
    const QString dir = QDir::cleanPath(folder);
    const QString path = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    // The joined path must name a file directly inside the folder, whatever the parts held.
    if (QDir::cleanPath(path) != (dir == QLatin1String("/") ? dir + name : dir + QLatin1Char('/') + name))
        return QString();
    return path;
}

QString RemoteFileName::addressTag(const QString& url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}
