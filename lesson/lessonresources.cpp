/*
 * Registers the lesson area's compiled-in pictures once per process, after the frame kit's,
 * however many widgets ask for them.
 */
#include "lesson/lessonresources.h"

#include "shell/framekit/shellresources.h"

#include <QtGlobal>

static void registerLessonPictures()
{
    Q_INIT_RESOURCE(lessonimages);
    Q_INIT_RESOURCE(lessonanimation);
}

void LessonResources::ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    ShellResources::ensureLoaded();
    registerLessonPictures();
}
