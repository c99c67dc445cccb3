#pragma once

// The pictures of the course-ware viewer and the lesson side panel (compiled in from the build's
// painted images and the waiting animation), together with the frame kit's pictures and font
// substitutions. Every widget of the lesson area calls ensureLoaded() in its constructor.
// GUI thread only.
class LessonResources
{
public:
    static void ensureLoaded();
};
