/*
 * Registers the two compiled-in home resource sets once per process, then has the shell's
 * resources loaded as well.
 */
#include "home/homeresources.h"

#include "shell/framekit/shellresources.h"

#include <QtGlobal>

static void registerHomeResources()
{
    Q_INIT_RESOURCE(homeimages);
    Q_INIT_RESOURCE(homepages);
}

void HomeResources::ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    registerHomeResources();
    ShellResources::ensureLoaded();
}
