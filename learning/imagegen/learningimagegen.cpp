// Build step: paints the pictures of the learning page, the offline cache and the homework browser
// into the resource folder the learning library compiles in.

#include "learning/imagegen/learningartwork.h"
#include "shell/framekit/imagegen/picturegenerator.h"

// The whole job is the table below; PictureGenerator::run does the rest, and its result becomes
// the exit status, which is how the build learns the outcome.
int main(int argc, char* argv[])
{
    // Pairs a picture's path with the function that paints it. The functions are passed as
    // pointers, so filling the table paints nothing. The paths are also the resource names used at
    // run time: new/icon/image/cacheback.png is loaded by the learning page as
    // ":/new/icon/image/cacheback.png", so a path changed here must be changed there too.
    const std::vector<PictureGenerator::Picture> pictures {
        { QStringLiteral("new/icon/image/cacheback.png"), &LearningArtwork::cacheBack },
        { QStringLiteral("new/icon/image/cacheclose.png"), &LearningArtwork::cacheClose },
        { QStringLiteral("new/icon/image/todaylearn_null.png"), &LearningArtwork::todayLearnEmpty },
        { QStringLiteral("new/icon/image/cache_null.png"), &LearningArtwork::cacheEmpty },
        { QStringLiteral("image/class_null.png"), &LearningArtwork::classEmpty },
        { QStringLiteral("image/work_null.png"), &LearningArtwork::workEmpty },
        { QStringLiteral("image/work_vip.png"), &LearningArtwork::memberBadge },
        { QStringLiteral("new/icon/image/down_bottom.png"), &LearningArtwork::tileCard },
        { QStringLiteral("new/icon/image/play.png"), &LearningArtwork::play },
        { QStringLiteral("new/icon/image/downpause_normal.png"), &LearningArtwork::pausedNormal },
        { QStringLiteral("new/icon/image/downpause_hover.png"), &LearningArtwork::pausedHover },
        { QStringLiteral("new/icon/image/download_normal.png"), &LearningArtwork::downloadingNormal },
        { QStringLiteral("new/icon/image/download_hover.png"), &LearningArtwork::downloadingHover },
        { QStringLiteral("new/icon/image/waitload_normal.png"), &LearningArtwork::waitingNormal },
        { QStringLiteral("new/icon/image/downclose_normal.png"), &LearningArtwork::tileCloseNormal },
        { QStringLiteral("new/icon/image/downclose_press.png"), &LearningArtwork::tileClosePressed },
    };
    // The arguments are handed on as received; nothing is parsed or checked here.
    return PictureGenerator::run(argc, argv, pictures);
}
