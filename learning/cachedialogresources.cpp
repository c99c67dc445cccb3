/*
 * Registers the cache-task dialog's compiled-in pictures once per run, after those of
 * LearningResources; later calls return at the flag.
 */
#include "learning/cachedialogresources.h"

#include "learning/learningresources.h"

#include <QtGlobal>

static void registerCacheDialogImages()
{
    Q_INIT_RESOURCE(cachedialogimages);
}

void CacheDialogResources::ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    LearningResources::ensureLoaded();
    registerCacheDialogImages();
}
