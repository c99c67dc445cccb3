#pragma once

#include <QString>

// The JSON texts the home page view hands to the functions of a catalogue page, keys in the order
// the pages read them, without spaces. Ids are written as bare numbers; the user id only when it
// is all digits (else as a JSON string); texts as JSON strings with only what JSON requires
// escaped, so ordinary values arrive exactly as they are.
class HomePageCalls
{
public:
    // receiveInfoByQt: the selection. `categoryId` is the text the page gets as a JSON string.
    static QString selection(const QString& userId, int plateId, int gradeId, int knowledgeId,
                             const QString& categoryId, const QString& newspaperCode, const QString& answerCode,
                             const QString& answerPassword);
    // receiveSearchInfoByQt: the search.
    static QString search(const QString& searchContent, const QString& userId, int learnStage);
    // receiveUserInfoByQt: the user, its id as a JSON string.
    static QString user(const QString& userId);
    // receiveOpenCourseDetailsByQt: a course whose details the page opens.
    static QString courseDetails(const QString& userId, int plateId, int courseId);

    // A text as a JSON string (quotes included).
    static QString jsonString(const QString& text);
    // The user id as a JSON value: bare when it is all digits, else a JSON string.
    static QString userIdValue(const QString& userId);
};
