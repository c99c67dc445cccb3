// Build step: paints the pictures of the window frame kit into a folder and writes the resource
// collection file that lists them under the resource paths the widgets use.
//
//   velmora_shellimagegen -platform offscreen <output folder>

#include "shellartwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

// Returns 0 once the pictures and the list are written, 1 when something cannot be written and 2
// for wrong arguments. It stops at the first failure; pictures saved before it stay in the folder,
// but the list is not written in that run.
int main(int argc, char* argv[])
{
    // Must come before the argument count: the constructor takes the options Qt knows out of the
    // arguments. With "-platform offscreen out" the list shrinks from four entries to two, the
    // program and the folder.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s [-platform offscreen] <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(args.at(1));

    // Each relative path serves twice, as the file's place below the output folder and as its
    // entry in the list, so the two cannot drift apart. The functions run later, in the loop, one
    // picture at a time.
    const std::vector<std::pair<QString, std::function<QImage()>>> pictures{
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
    };

    QString qrc;
    QTextStream list(&qrc);
    // With the prefix "/" an entry such as new/image/search.png is reached as
    // ":/new/image/search.png".
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const auto& picture : pictures) {
        const QString path = out.filePath(picture.first);
        // The folder has to exist before the save, and mkpath also succeeds when it already does.
        // A null image makes save return false, so it ends the run too.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !picture.second().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        list << "  <file>" << picture.first << "</file>\n";
    }
    list << "</qresource>\n</RCC>\n";
    list.flush();

    // Entries are looked up relative to the list's own folder, so it lies at the root of the
    // output. QSaveFile replaces an older list at commit, which leaves that list whole if writing
    // fails.
    QSaveFile file(out.filePath(QStringLiteral("shellimages.qrc")));
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write the resource list in %s\n", qPrintable(out.path()));
        return 1;
    }
    return 0;
}
