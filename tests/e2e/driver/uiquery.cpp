/*
 * Turns a JSON request about the widget tree into a JSON reply. The request's "op" selects the
 * query, and its path is resolved from a top-level window downwards, one slash-separated name at a
 * time. Whatever is found is described with its texts and a rectangle in screen coordinates, so a
 * test can aim real mouse input at it. A widget that is not found gives a null result with "ok"
 * true; an unknown op gives "ok" false.
 */
#include "tests/e2e/driver/uiquery.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QQueue>
#include <QTextEdit>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace {

// One step of a path. The two flags keep "name[]", which demands an empty text, apart from "name",
// which accepts any text.
struct Segment
{
    QString name;   // "*": any
    QString text;
    bool hasText = false;
    QString toolTip;
    bool hasToolTip = false;
};

// "ok[Save]" has 8 characters with the bracket at 2, so the name is the first 2 and the text the 8
// - 2 - 2 = 4 characters from position 3, "Save".
Segment parseSegment(const QString& raw)
{
    Segment segment;
    segment.name = raw;
    // "name[text]" or "name{tool tip}"
    for (const auto& brackets : {qMakePair(QLatin1Char('['), QLatin1Char(']')), qMakePair(QLatin1Char('{'), QLatin1Char('}'))}) {
        const int open = raw.indexOf(brackets.first);
        // A bracket that is not closed at the very end is taken as part of the name.
        if (open < 0 || !raw.endsWith(brackets.second))
            continue;
        segment.name = raw.left(open);
        const QString inside = raw.mid(open + 1, raw.size() - open - 2);
        if (brackets.first == QLatin1Char('[')) {
            segment.text = inside;
            segment.hasText = true;
        } else {
            segment.toolTip = inside;
            segment.hasToolTip = true;
        }
        // One condition per segment: "a{b}[c]" gives the name "a{b}" and the text "c".
        break;
    }
    return segment;
}

// The text a user would see on the widget. The special types come first; the window title is used
// just for a window that is none of them, and any other widget gives an empty string.
QString textOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* bar = qobject_cast<const QProgressBar*>(widget))
        return bar->text();
    if (widget->isWindow())
        return widget->windowTitle();
    return {};
}

// All conditions the segment names must hold, each as an exact comparison.
bool matches(const QWidget* widget, const Segment& segment)
{
    if (segment.name != QLatin1String("*") && widget->objectName() != segment.name)
        return false;
    if (segment.hasToolTip && widget->toolTip() != segment.toolTip)
        return false;
    return !segment.hasText || textOf(widget) == segment.text;
}

// Prefers the first visible match and falls back on the first hidden one, so a hidden page with
// the same names does not get in the way. Null when nothing matches.
QWidget* pick(const QList<QWidget*>& candidates, const Segment& segment)
{
    QWidget* hidden = nullptr;
    for (QWidget* candidate : candidates) {
        if (!matches(candidate, segment))
            continue;
        if (candidate->isVisible())
            return candidate;
        if (!hidden)
            hidden = candidate;
    }
    return hidden;
}

// Descendants breadth first, so that a near match wins over a deep one.
QList<QWidget*> descendants(const QWidget* root)
{
    // The root itself is not included. For a root with children A and B, where A holds C, the
    // result is A, B, C. Dialogs that have a parent widget are among its children and so turn up
    // as well.
    QList<QWidget*> out;
    QQueue<const QWidget*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        const QWidget* current = queue.dequeue();
        for (QObject* child : current->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                out.append(widget);
                queue.enqueue(widget);
            }
        }
    }
    return out;
}

QJsonArray rectOf(const QRect& rect)
{
    return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
}

QJsonArray globalRect(const QWidget* widget)
{
    // A widget's own position is relative to its parent, so its top left corner is mapped from its
    // own coordinates instead.
    return rectOf(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The labels and buttons inside a cell, in tree order, with their texts.
QJsonArray textsInside(const QWidget* cell)
{
    // Hidden labels and buttons are listed too, marked by their "visible" value.
    QJsonArray texts;
    for (const QWidget* widget : descendants(cell)) {
        if (!qobject_cast<const QLabel*>(widget) && !qobject_cast<const QAbstractButton*>(widget))
            continue;
        texts.append(QJsonObject{
            {QStringLiteral("objectName"), widget->objectName()},
            {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
            {QStringLiteral("text"), textOf(widget)},
            {QStringLiteral("visible"), widget->isVisible()},
            {QStringLiteral("rect"), globalRect(widget)},
        });
    }
    return texts;
}

// Every cell of a row, left to right, then the row's children (trees) before the next row.
void appendRows(const QAbstractItemView* view, const QModelIndex& parent, QJsonArray* rows)
{
    // Row numbers start at 0 again under each parent, and the entries carry no depth; a tree can
    // be told from a flat list by their order alone.
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            // visualRect() speaks in viewport coordinates, so the viewport does the mapping below;
            // the view itself would be off by its frame and headers.
            const QRect visual = view->visualRect(index);
            QJsonObject entry{
                {QStringLiteral("row"), row},
                {QStringLiteral("column"), column},
                {QStringLiteral("text"), model->data(index, Qt::DisplayRole).toString()},
                {QStringLiteral("rect"),
                 rectOf(QRect(view->viewport()->mapToGlobal(visual.topLeft()), visual.size()))},
            };
            if (const QWidget* cell = view->indexWidget(index)) {
                QJsonObject description = UiQuery::describe(cell);
                description.insert(QStringLiteral("texts"), textsInside(cell));
                entry.insert(QStringLiteral("widget"), description);
            } else {
                // An explicit null, so that each entry has the "widget" key.
                entry.insert(QStringLiteral("widget"), QJsonValue());
            }
            rows->append(entry);
        }
        // By Qt's convention children hang from column 0. The recursion ends at an item without
        // rows.
        appendRows(view, model->index(row, 0, parent), rows);
    }
}

QJsonObject failure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

}  // namespace

// Each name may lie at any depth below the one before, so a path can leave out the levels between.
// The search settles on one match per step and does not go back: if that match has no fitting
// descendant, the result is null even when another match has one.
QWidget* UiQuery::find(const QString& path)
{
    // The path is split before brackets are read, so a text or tool tip with a slash in it cannot
    // be used as a condition. A path that is empty or all slashes finds nothing.
    const QStringList raw = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (raw.isEmpty())
        return nullptr;
    QWidget* current = pick(QApplication::topLevelWidgets(), parseSegment(raw.first()));
    for (int i = 1; current && i < raw.size(); ++i)
        current = pick(descendants(current), parseSegment(raw.at(i)));
    return current;
}

QJsonObject UiQuery::describe(const QWidget* widget)
{
    // Null for other widgets, for which "checked" then becomes false, as it does for buttons that
    // cannot be checked.
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return QJsonObject{
        {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
        {QStringLiteral("objectName"), widget->objectName()},
        {QStringLiteral("visible"), widget->isVisible()},
        {QStringLiteral("enabled"), widget->isEnabled()},
        {QStringLiteral("text"), textOf(widget)},
        {QStringLiteral("toolTip"), widget->toolTip()},
        {QStringLiteral("checked"), button && button->isCheckable() && button->isChecked()},
        {QStringLiteral("rect"), globalRect(widget)},
    };
}

QJsonValue UiQuery::windows()
{
    QJsonArray list;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        // For a top-level widget geometry() is already in screen coordinates, so no mapping is
        // needed.
        list.append(QJsonObject{
            {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
            {QStringLiteral("objectName"), widget->objectName()},
            {QStringLiteral("visible"), widget->isVisible()},
            {QStringLiteral("rect"), rectOf(widget->geometry())},
        });
    }
    return list;
}

QJsonValue UiQuery::widget(const QString& path, bool withTexts)
{
    const QWidget* found = find(path);
    if (!found)
        return QJsonValue();
    QJsonObject description = describe(found);
    if (withTexts)
        description.insert(QStringLiteral("texts"), textsInside(found));
    return description;
}

// Null means that there is no item view at this path or that it has no model; an empty model gives
// an empty array.
QJsonValue UiQuery::items(const QString& path)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(find(path));
    if (!view || !view->model())
        return QJsonValue();
    QJsonArray rows;
    appendRows(view, QModelIndex(), &rows);
    return rows;
}

QJsonValue UiQuery::webElement(const QString& path, const QString& selector)
{
    QWidget* found = find(path);
    // The path may name the web view itself or a widget around it, in which case the first web
    // view inside is taken.
    auto* view = qobject_cast<QWebView*>(found);
    if (!view && found)
        view = found->findChild<QWebView*>();
    if (!view || !view->page())
        return QJsonValue();
    // The search covers the main frame, so elements inside an iframe are not found.
    const QWebFrame* frame = view->page()->mainFrame();
    const QWebElement element = frame->findFirstElement(selector);
    if (element.isNull())
        return QJsonValue();
    // An element's geometry counts from the top of the page: at y = 900 with the page scrolled by
    // 600 it shows at 300 in the view.
    const QRect inPage = element.geometry().translated(-frame->scrollPosition());
    return QJsonObject{
        {QStringLiteral("rect"), rectOf(QRect(view->mapToGlobal(inPage.topLeft()), inPage.size()))},
        {QStringLiteral("text"), element.toPlainText()},
    };
}

QJsonObject UiQuery::answer(const QJsonObject& request)
{
    // Missing fields read as an empty string or false, so a request without an op ends in the
    // failure below.
    const QString op = request.value(QStringLiteral("op")).toString();
    const QString path = request.value(QStringLiteral("path")).toString();
    QJsonValue result;
    if (op == QLatin1String("windows"))
        result = windows();
    else if (op == QLatin1String("widget"))
        result = widget(path, request.value(QStringLiteral("texts")).toBool());
    else if (op == QLatin1String("items"))
        result = items(path);
    else if (op == QLatin1String("web"))
        result = webElement(path, request.value(QStringLiteral("selector")).toString());
    else
        return failure(QStringLiteral("unknown op \"%1\"").arg(op));
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("result"), result}};
}
