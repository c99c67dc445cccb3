// Build step: paints the frames of the waiting animation ("waiting/frame_NN.png"); the build joins
// them into the animated picture the viewer, the side panel and the loading overlay play.

#include "lesson/imagegen/lessonartwork.h"

#include "shell/framekit/imagegen/picturegenerator.h"

namespace {
const int kFrames = 12;
}

int main(int argc, char* argv[])
{
    std::vector<PictureGenerator::Picture> frames;
    for (int i = 0; i < kFrames; ++i) {
        frames.push_back({QStringLiteral("waiting/frame_%1.png").arg(i, 2, 10, QLatin1Char('0')),
                          [i] { return LessonArtwork::waitingFrame(i, kFrames); }});
    }
    return PictureGenerator::run(argc, argv, frames);
}
