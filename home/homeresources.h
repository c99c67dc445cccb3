#pragma once

// The pictures of the home area and its built-in pages (":/html/..."), compiled in, and the
// frame kit's resources they are shown with. Every home widget calls ensureLoaded() in its
// constructor. GUI thread only.
class HomeResources
{
public:
    static void ensureLoaded();
};
