#pragma once

// The pictures of the cache-task dialog and its notice (compiled in from the build's painted
// images), together with those of the learning page and the frame kit. The dialog and the notice
// call ensureLoaded() in their constructors. GUI thread only.
class CacheDialogResources
{
public:
    static void ensureLoaded();
};
