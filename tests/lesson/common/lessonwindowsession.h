#pragma once

#include <QJsonObject>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

// The application context signed in against the stand-in as the lesson window meets it: the
// homework pupil (5150) with today's must-learn list and the lessons of homework 5001 in the
// context's records, and the catalogue's chapter 3104 (one lesson on each gated plate, the plates
// never gated, free lessons) loaded as a plain list or as a chapter tree on demand.
class LessonWindowSession
{
public:
    static const QString kUser;
    static const QString kHomework;

    // Starts the context from the application folder, signs the pupil in and loads today's list
    // and the homework. Once per process.
    static bool start(const QString& appDir, const QString& scope);
    static QStringList todayIds() { return s_todayIds; }
    static QStringList homeworkIds() { return s_homeworkIds; }

    // Chapter 3104 as the catalogue delivers it; the context's course-list map holds it after.
    static bool loadCatalogueList(QStringList* ids);
    static bool loadCatalogueTree(QList<QMultiHash<QString, QString>>* chapters);

    // Requests the stand-in recorded in the scope to a path (any method), those whose parameter
    // `name` is `value` when a name is given.
    static QList<QJsonObject> requests(const QString& scope, const QString& path, const QString& name = QString(),
                                       const QString& value = QString());
    // Today's learning seconds in TodayLearn, and a lesson's learned seconds in CourseInfo (-1
    // without a row), as the flush thread wrote them.
    static qint64 storedTodaySeconds();
    static qint64 storedPosition(const QString& lessonId);
    // Today's learning seconds in the context's map.
    static qint64 todaySeconds();

private:
    static QStringList s_todayIds;
    static QStringList s_homeworkIds;
};
