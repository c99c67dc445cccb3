/*
 * Builds JSON texts by joining members by hand instead of filling a QJsonObject, which would sort
 * the keys and lose the order given here. The public builders turn each value into finished JSON
 * with number, jsonString or userIdValue and pass the pairs to object, which only joins them.
 */
#include "home/page/homepagecalls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

// "{" key:value,... "}" with the keys as JSON strings.
QString object(std::initializer_list<std::pair<const char*, QString>> members)
{
    // Values are inserted unquoted, so they must be JSON already: userId with 12 and learnStage
    // with 3 give {"userId":12,"learnStage":3}.
    QStringList parts;
    for (const auto& member : members)
        parts << HomePageCalls::jsonString(QLatin1String(member.first)) + QLatin1Char(':') + member.second;
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString number(int value)
{
    return QString::number(value);
}

}  // namespace

QString HomePageCalls::jsonString(const QString& text)
{
    // The writer escapes quotes, backslashes and control characters and leaves the rest as it is.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    // A JSON document needs an array or object at its top, so the text is wrapped in an array and
    // the brackets are cut off again: ["a"] becomes "a" with its quotes. This relies on the
    // compact form, which adds no spaces or line breaks.
    return array.mid(1, array.size() - 2);
}

QString HomePageCalls::userIdValue(const QString& userId)
{
    // Starts as false for an empty id, which is thus written as "" and not as a missing value.
    // "12" stays bare, while "12a" is quoted.
    bool digits = !userId.isEmpty();
    for (const QChar c : userId)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return digits ? userId : jsonString(userId);
}

QString HomePageCalls::selection(const QString& userId, int plateId, int gradeId, int knowledgeId,
                                 const QString& categoryId, const QString& newspaperCode, const QString& answerCode,
                                 const QString& answerPassword)
{
    return object({ { "userId", userIdValue(userId) },
                    { "plateId", number(plateId) },
                    { "gradeId", number(gradeId) },
                    { "knowledgeId", number(knowledgeId) },
                    { "categoryId", jsonString(categoryId) },
                    { "newspaperCode", jsonString(newspaperCode) },
                    { "answerCode", jsonString(answerCode) },
                    { "answerPassword", jsonString(answerPassword) } });
}

QString HomePageCalls::search(const QString& searchContent, const QString& userId, int learnStage)
{
    return object({ { "searchContent", jsonString(searchContent) },
                    { "userId", userIdValue(userId) },
                    { "learnStage", number(learnStage) } });
}

QString HomePageCalls::user(const QString& userId)
{
    // Quoted even when the id is all digits, unlike in the other builders.
    return object({ { "userId", jsonString(userId) } });
}

QString HomePageCalls::courseDetails(const QString& userId, int plateId, int courseId)
{
    return object({ { "userId", userIdValue(userId) }, { "plateId", number(plateId) }, { "courseId", number(courseId) } });
}
