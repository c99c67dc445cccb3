#pragma once

class MainWidget;

// The home tab inside a main window, as the shell's tests wait for it.
class HomeTabProbe
{
public:
    // Waits until the tab shows a catalogue page of the desktop site that holds the bridge and has
    // been sent the pupil's selection (at most `ms`).
    static bool waitForCatalogue(const MainWidget& main, int ms = 20000);
};
