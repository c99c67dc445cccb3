// Build step: paints the pictures of the main window's pop-ups into the resource folder the shell
// compiles in.

#include "shell/framekit/imagegen/picturegenerator.h"
#include "shell/imagegen/mainwindowartwork.h"

int main(int argc, char* argv[])
{
    const std::vector<PictureGenerator::Picture> pictures{
        {QStringLiteral("image/closeIcon.png"), &MainWindowArtwork::marketClose},
    };
    return PictureGenerator::run(argc, argv, pictures);
}
