/*
 * Registers the compiled-in player pictures and then the shell's resources on the first call;
 * later calls return at once.
 */
#include "ZebPlayer/windows/playerresources.h"

#include <QResource>

#include "shell/framekit/shellresources.h"

static void registerPlayerImages()
{
    Q_INIT_RESOURCE(playerimages);
}

void PlayerResources::ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    registerPlayerImages();
    ShellResources::ensureLoaded();
}
