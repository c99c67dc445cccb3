#pragma once

// The pictures of the window frame kit (compiled in from the build's painted images) and the
// font substitutions the shell's texts rely on. Every shell widget calls ensureLoaded() in its
// constructor; the application may call it earlier. GUI thread only.
class ShellResources
{
public:
    // Registers the pictures and the font substitutions once; later calls do nothing.
    static void ensureLoaded();

    // The Windows fonts the forms name, each mapped to the installed CJK font.
    static void installFontSubstitutions();
};
