/*
 * Registers the compiled-in pictures on the first call; a static flag makes every later call
 * return at once.
 */
#include "learning/learningresources.h"

#include "shell/framekit/shellresources.h"

#include <QtGlobal>

static void registerLearningImages()
{
    Q_INIT_RESOURCE(learningimages);
}

void LearningResources::ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    ShellResources::ensureLoaded();
    registerLearningImages();
}
