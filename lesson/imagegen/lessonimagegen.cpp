// Build step: paints the pictures of the course-ware viewer and the lesson side panel into the
// resource folder the lesson library compiles in.

#include "lesson/imagegen/lessonartwork.h"

#include "shell/framekit/imagegen/picturegenerator.h"

int main(int argc, char* argv[])
{
    const std::vector<PictureGenerator::Picture> pictures{
        {QStringLiteral("images/busy.png"), &LessonArtwork::busy},
        {QStringLiteral("new/icon/image/exclusive.png"), &LessonArtwork::exclusive},
        {QStringLiteral("new/icon/image/limit_free.png"), &LessonArtwork::limitedFree},
        {QStringLiteral("new/icon/image/memberLock.png"), &LessonArtwork::memberLock},
        {QStringLiteral("new/icon/image/document.png"), &LessonArtwork::documentStrip},
        {QStringLiteral("new/icon/image/docementdpwn.png"), &LessonArtwork::documentDownloadStrip},
        {QStringLiteral("new/icon/image/treeItem/stop.png"), &LessonArtwork::treeStop},
        {QStringLiteral("new/icon/image/treeItem/play.png"), &LessonArtwork::treePlay},
        {QStringLiteral("new/icon/image/treeItem/expand.png"), &LessonArtwork::treeExpand},
        {QStringLiteral("new/icon/image/treeItem/collect.png"), &LessonArtwork::treeCollapse},
    };
    return PictureGenerator::run(argc, argv, pictures);
}
