/*
 * Paints each picture in turn, saves it and adds its path to a list, which is written last. The
 * first failure ends the run with code 1, so a new list appears only after all its pictures are
 * saved.
 */
#include "shell/framekit/imagegen/picturegenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

int PictureGenerator::run(int argc, char* argv[], const std::vector<Picture>& pictures)
{
    // Removes Qt's own options such as -platform from the arguments, so the count of 3 below means
    // program, folder and name.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s [-platform offscreen] <output folder> <name>\n", argv[0]);
        return 2;
    }
    const QDir out(args.at(1));
    const QString name = args.at(2);

    QString qrc;
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const Picture& picture : pictures) {
        const QString path = out.filePath(picture.path);
        const QImage image = picture.paint();
        if (image.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath())
            || !image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        list << "  <file>" << picture.path << "</file>\n";
    }
    list << "</qresource>\n</RCC>\n";
    // The stream buffers its output, so it must be flushed before qrc is read.
    list.flush();

    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier list
    // intact.
    QSaveFile file(out.filePath(name + QStringLiteral(".qrc")));
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write the resource list in %s\n", qPrintable(out.path()));
        return 1;
    }
    return 0;
}
