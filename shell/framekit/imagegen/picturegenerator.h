#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

// The build step that paints an area's pictures. Each area lists its pictures (resource path and
// painting function) and hands the list to run(), which writes every picture as a PNG below the
// output folder and the resource collection file "<name>.qrc" that lists them under their paths.
//
//   <generator> -platform offscreen <output folder> <name>
class PictureGenerator
{
public:
    struct Picture {
        QString path;                    // resource path without the leading ":/"
        std::function<QImage()> paint;   // draws the picture; a null image is an error
    };

    // Returns the process exit code: 0 when every picture and the list were written.
    static int run(int argc, char* argv[], const std::vector<Picture>& pictures);
};
