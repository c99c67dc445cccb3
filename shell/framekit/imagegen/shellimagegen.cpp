// Build step: paints the pictures of the window frame kit (title-bar strips, tab and search-box
// pictures, logo and photo frame) and of the start-up windows into the resource folder the frame
// kit compiles in.

#include "shell/framekit/imagegen/picturegenerator.h"
#include "shell/framekit/imagegen/shellartwork.h"
#include "shell/framekit/imagegen/startupartwork.h"

int main(int argc, char* argv[])
{
    const std::vector<PictureGenerator::Picture> pictures{
        {QStringLiteral("new/icon/titleImage/homemin.png"), &ShellArtwork::minimize},
        {QStringLiteral("new/icon/titleImage/homemax.png"), &ShellArtwork::maximize},
        {QStringLiteral("new/icon/titleImage/homerestore.png"), &ShellArtwork::restore},
        {QStringLiteral("new/icon/titleImage/homeclose.png"), &ShellArtwork::close},
        {QStringLiteral("new/icon/titleImage/webback.png"), &ShellArtwork::back},
        {QStringLiteral("new/icon/titleImage/down.png"), &ShellArtwork::download},
        {QStringLiteral("new/icon/titleImage/update.png"), &ShellArtwork::refresh},
        {QStringLiteral("new/icon/titleImage/lock.png"), &ShellArtwork::lock},
        {QStringLiteral("new/icon/titleImage/unlock.png"), &ShellArtwork::unlock},
        {QStringLiteral("new/icon/titleImage/eyecare.png"), &ShellArtwork::eyeCare},
        {QStringLiteral("new/icon/titleImage/clearcache.png"), &ShellArtwork::clearCache},
        {QStringLiteral("new/icon/titleImage/prepage.png"), &ShellArtwork::previousPage},
        {QStringLiteral("new/icon/titleImage/nextpage.png"), &ShellArtwork::nextPage},
        {QStringLiteral("new/icon/titleImage/logo.png"), &ShellArtwork::logo},
        {QStringLiteral("new/icon/image/defaultphotosquare.png"), &ShellArtwork::defaultPhoto},
        {QStringLiteral("new/icon/image/photoframe.png"), &ShellArtwork::photoFrame},
        {QStringLiteral("new/tabimage/close.png"), &ShellArtwork::tabClose},
        {QStringLiteral("new/image/search.png"), &ShellArtwork::search},
        {QStringLiteral("new/image/shanchu.png"), &ShellArtwork::clearText},
        {QStringLiteral("new/image/delete.png"), &ShellArtwork::deleteRow},
        {QStringLiteral("new/icon/image/timeerror.png"), &StartupArtwork::timeError},
        {QStringLiteral("new/icon/image/lookuperror.png"), &StartupArtwork::lookupError},
        {QStringLiteral("new/icon/image/loginbackground.png"), &StartupArtwork::loginBackground},
    };
    return PictureGenerator::run(argc, argv, pictures);
}
