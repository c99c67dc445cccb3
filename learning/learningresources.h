#pragma once

// The pictures of the learning page (compiled in from the build's painted images), together with
// the frame kit's pictures and font substitutions that its forms use as well. Every learning
// widget calls ensureLoaded() in its constructor. GUI thread only.
class LearningResources
{
public:
    static void ensureLoaded();
};
