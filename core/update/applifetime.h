#pragma once

#include <functional>

// What the updater link's pool threads need to know about the application's end. The
// application's destructor waits for every thread of the global pool; before it does, it marks
// the application as ending, which wakes every pause() at once, and from then on nothing more is
// posted to the application.
class AppLifetime
{
public:
    // Hooks the end of the application object (once per process). Call while it exists.
    static void watch();
    static bool ending();
    // Sleeps up to `msecs`; false when the application is ending (at once, or when it begins
    // during the sleep).
    static bool pause(int msecs);
    // Runs `work` on the application object's thread, queued. False when there is no
    // application object or it is ending.
    static bool post(std::function<void()> work);
};
