#pragma once

#include <QString>
#include <QStringList>

// Local file names made from texts the service sends: lesson ids and file addresses. A name is
// made only when the lesson id is a plain decimal number, the suffix is a dot and letters or
// digits, and the resulting path lies directly inside its folder; otherwise the result is empty
// and nothing may be written under it.
class RemoteFileName
{
public:
    // ASCII digits only, 1 to 32 of them.
    static bool isLessonId(const QString& id);

    // The suffix (lower case, with its dot) of the file name that ends the address's path, when
    // it is one of the allowed suffixes (given lower case, with the dot); empty otherwise. Query
    // and fragment of the address are no part of the file name.
    static QString suffixOf(const QString& url, const QStringList& allowed);

    // The suffixes accepted for picture files.
    static const QStringList& imageSuffixes();

    // folder + prefix + lesson id (+ "-" + tag when a tag is given) + suffix. Empty when the
    // lesson id is not one, the tag holds anything but ASCII letters and digits, the suffix is not
    // a dot followed by ASCII letters and digits, or the path would not lie directly inside the
    // folder.
    static QString lessonFile(const QString& folder, const QString& prefix, const QString& lessonId,
                              const QString& suffix, const QString& tag = QString());

    // Eight hex digits that tell two addresses apart (from a SHA-1 of the address text).
    static QString addressTag(const QString& url);
};
