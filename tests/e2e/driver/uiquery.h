#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class QWidget;

// The read-only questions the end-to-end driver answers about the client's widgets. Nothing here
// calls a slot, changes a widget or runs a page script: everything is read from the widget tree
// and from the web pages' element trees.
//
// Widget paths: segments joined by "/"; the first names a top-level widget, each further one a
// descendant of the widget found so far. A segment is an object name, or an object name followed
// by "[text]" (a widget of that name whose text is exactly text) or by "{tip}" (one whose tool tip
// is exactly tip, for buttons that show only a picture), where the name "*" matches any object.
// Among several matches a visible one is taken before hidden ones, then the first in the order of
// the widget tree (breadth first).
//
// Rectangles are global screen coordinates [x, y, width, height].
class UiQuery
{
public:
    // Answers one request: {"op": "windows"}, {"op": "widget", "path": p[, "texts": true]},
    // {"op": "items", "path": p} or {"op": "web", "path": p, "selector": css}. The answer is
    // {"ok": true, "result": ...} or {"ok": false, "error": text}.
    static QJsonObject answer(const QJsonObject& request);

    // Top-level widgets: class, objectName, visible, rect.
    static QJsonValue windows();
    // One widget: class, objectName, visible, enabled, text, toolTip, checked, rect, and with
    // `withTexts` the labels and buttons inside it with their texts and rects ("texts"); null
    // when the path names none.
    static QJsonValue widget(const QString& path, bool withTexts = false);
    // The cells of a list, table or tree view in row order (cells of a row left to right, a tree
    // row's children right after it): per cell its row, column, text and rect, and the
    // description of its cell widget with the texts of the cell's labels and buttons ("texts");
    // null when the path names no item view.
    static QJsonValue items(const QString& path);
    // The first element matching `selector` in the main frame of the web view at (or below) the
    // path: its rect and plain text; null when there is no such view or element.
    static QJsonValue webElement(const QString& path, const QString& selector);

    static QWidget* find(const QString& path);
    static QJsonObject describe(const QWidget* widget);
};
