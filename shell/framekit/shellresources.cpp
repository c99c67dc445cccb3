/*
 * Registers the compiled-in pictures and the font replacements, guarded by a static flag so that
 * each constructor can ask for them cheaply.
 */
#include "shell/framekit/shellresources.h"

#include <QFont>
#include <QString>
#include <QStringList>

static void registerShellImages()
{
    // The macro cannot be used inside a namespace, hence the file-level function.
    Q_INIT_RESOURCE(shellimages);
}

void ShellResources::ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    registerShellImages();
    installFontSubstitutions();
}

void ShellResources::installFontSubstitutions()
{
    const QStringList substitutes{QStringLiteral("Noto Sans CJK SC")};
    const QStringList windowsFonts{
        QStringLiteral("Microsoft YaHei"), QStringLiteral("Microsoft YaHei UI"), QStringLiteral("微软雅黑"),
        QStringLiteral("SimHei"), QStringLiteral("黑体"), QStringLiteral("Agency FB")};
    for (const QString& family : windowsFonts)
        QFont::insertSubstitutions(family, substitutes);
}
