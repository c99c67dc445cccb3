#pragma once

// The pictures of the main window's pop-ups (compiled in from the build's painted images). Every
// pop-up that shows one calls ensureLoaded() in its constructor. GUI thread only.
class MainWindowResources
{
public:
    // Registers the pictures (and the frame kit's) once; later calls do nothing.
    static void ensureLoaded();
};
