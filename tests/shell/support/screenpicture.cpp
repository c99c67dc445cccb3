/*
 * Paints the visible top-level windows onto one canvas the size of the primary screen, then
 * returns or saves it.
 */
#include "tests/shell/support/screenpicture.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QImage ScreenPicture::take()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage canvas(screen.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    QLinearGradient desktop(0, 0, 0, screen.height());
    desktop.setColorAt(0, QColor(86, 112, 138));
    desktop.setColorAt(1, QColor(48, 64, 84));
    // A new QImage starts with undefined pixels, so the backdrop has to cover all of it.
    painter.fillRect(canvas.rect(), desktop);
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows << widget;
    }
    // Dialogs over their owners.
    std::stable_sort(windows.begin(), windows.end(),
                     [](QWidget* a, QWidget* b) { return !a->parentWidget() && b->parentWidget(); });
    // Later windows paint over earlier ones, which is why the sort comes first. grab() renders the
    // widget itself, so no window frame appears.
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
    return canvas;
}

bool ScreenPicture::save(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    // False when the PNG cannot be written, which also covers a folder that could not be made.
    return take().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
