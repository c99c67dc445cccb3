#pragma once

#include <QString>
#include <QStringList>

// What the offline cache leaves behind, as the cache tests look at it: the CacheInfo rows, the
// files of the cache folder and the stand-in's log of download address requests.
class CacheLook
{
public:
    // The CacheInfo row of a lesson (play path at 7, title path at 8, state at 9); empty without
    // one.
    static QStringList rowOf(const QString& id);
    // The lesson ids of all CacheInfo rows of the signed-in user.
    static QStringList rowIds();
    // The names in the cache folder, sorted; those of one lesson ("<id>_...").
    static QStringList files();
    static QStringList filesOf(const QString& id);
    // The lessons whose download address the scope was asked for, in the order asked.
    static QStringList addressedLessons(const QString& scope);
    // Every cache record, its row and its files gone, and the cache folder empty.
    static void removeAll();
};
