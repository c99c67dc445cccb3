// Build step: paints the player pictures (button strips, slider handles, volume pictures, logo
// and the title-bar buttons of the player form) into the resource folder the player windows
// compile in.

#include "ZebPlayer/windows/imagegen/playerartwork.h"
#include "shell/framekit/imagegen/picturegenerator.h"

// Hands a table of target files and painters to PictureGenerator::run() and returns its result as
// the exit code of the process. The painters are passed as function addresses, so nothing is drawn
// while the table is built.
int main(int argc, char* argv[])
{
    // The strip names must stay equal to those in stripOf() of playercontrolstyle.cpp, which are
    // looked up under :/source/image/; renaming one here alone leaves its button without a
    // picture. File and function names need not match: down.png comes from download(), and
    // littleVolume.png from loudVolume(), the picture with two waves.
    const std::vector<PictureGenerator::Picture> pictures{
        {QStringLiteral("source/image/play.png"), &PlayerArtwork::play},
        {QStringLiteral("source/image/pause.png"), &PlayerArtwork::pause},
        {QStringLiteral("source/image/stop.png"), &PlayerArtwork::stop},
        {QStringLiteral("source/image/next.png"), &PlayerArtwork::next},
        {QStringLiteral("source/image/down.png"), &PlayerArtwork::download},
        {QStringLiteral("source/image/volume.png"), &PlayerArtwork::volume},
        {QStringLiteral("source/image/fullscreen.png"), &PlayerArtwork::fullScreen},
        {QStringLiteral("source/image/exitscreen.png"), &PlayerArtwork::exitFullScreen},
        {QStringLiteral("source/image/handle.png"), &PlayerArtwork::handle},
        {QStringLiteral("source/image/volumeHandle.png"), &PlayerArtwork::volumeHandle},
        {QStringLiteral("source/image/mute.png"), &PlayerArtwork::mute},
        {QStringLiteral("source/image/halfVolume.png"), &PlayerArtwork::halfVolume},
        {QStringLiteral("source/image/littleVolume.png"), &PlayerArtwork::loudVolume},
        {QStringLiteral("source/image/logo.png"), &PlayerArtwork::logo},
        {QStringLiteral("source/image/MyTitle/min.png"), &PlayerArtwork::titleMinimize},
        {QStringLiteral("source/image/MyTitle/restore.png"), &PlayerArtwork::titleRestore},
        {QStringLiteral("source/image/MyTitle/close.png"), &PlayerArtwork::titleClose},
    };
    return PictureGenerator::run(argc, argv, pictures);
}
