#pragma once

// The player pictures (":/source/image/...", painted at build time) and the shell's font
// substitutions. Every player widget calls ensureLoaded() in its constructor. GUI thread only.
class PlayerResources
{
public:
    static void ensureLoaded();
};
