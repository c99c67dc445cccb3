/*
 * Registers the compiled-in pictures behind a static flag; the macro sits in a free function at
 * global scope because it cannot be used inside a namespace.
 */
#include "shell/mainwindowresources.h"

#include "shell/framekit/shellresources.h"

#include <QtGlobal>

// A static library registers nothing by itself.
static void registerMainWindowImages()
{
    Q_INIT_RESOURCE(mainwindowimages);
}

void MainWindowResources::ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    ShellResources::ensureLoaded();
    registerMainWindowImages();
}
