// Build step: paints the pictures of the lesson window's cache-task dialog and its notice into
// the resource folder the learning library compiles in.

#include "learning/imagegen/cachedialogartwork.h"
#include "shell/framekit/imagegen/picturegenerator.h"

int main(int argc, char* argv[])
{
    const std::vector<PictureGenerator::Picture> pictures {
        { QStringLiteral("new/icon/image/duigou.png"), &CacheDialogArtwork::tick },
        { QStringLiteral("new/icon/image/checkbox.png"), &CacheDialogArtwork::checkBox },
        { QStringLiteral("new/icon/image/wancheng.png"), &CacheDialogArtwork::finished },
    };
    return PictureGenerator::run(argc, argv, pictures);
}
