#pragma once

#include <QString>

class PlayAnthologyWidget;
class QTreeWidget;

// What the demo shows: course-ware files as the lesson window gets them (a 30-page handout, a
// figure, a text and an HTML page) and the side panel's rows filled the way the lesson window
// fills them.
class LessonDemoContent
{
public:
    // A 30-page handout written with QPdfWriter.
    static bool writeHandout(const QString& path, int pages = 30);
    // A figure of the given width.
    static bool writeFigure(const QString& path, int width);
    static QString text();
    static QString html();

    // Eight lessons: a trial lesson, the selected lesson with its course-ware button, member-only
    // lessons with the lock; returns the number of rows.
    static int fillList(PlayAnthologyWidget* panel);
    // Three chapters: an open one with its lessons (one of them playing), a chapter that is a
    // lesson itself, and a closed one.
    static void fillTree(PlayAnthologyWidget* panel);
};
