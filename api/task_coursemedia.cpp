// Lesson media requests: the addresses of a lesson (play, cache download, membership end date)
// and its course-ware or answer sheet, relayed to the context or saved to a file.
#include "api/task.h"

#include "api/httptransfer.h"

#include <QJsonObject>
#include <QUrl>

#include <atomic>
#include <limits>

namespace {

std::atomic<Task::PlateIdLookup> g_plateIdLookup { nullptr };

// The purposes of one address request.
enum CourseUrlPurpose : int { PurposePlay = 0, PurposeDownload = 1, PurposeEndDate = 2 };

// A string member as it is; empty when absent or not a string.
QString stringOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Milliseconds since the epoch, cut to whole milliseconds; 0 when absent or not a number. A value
// beyond what 64 bits hold is kept at the nearest end of that range.
qint64 endDateOf(const QJsonObject& object)
{
    const double value = object.value(QStringLiteral("memberEndDate")).toDouble(0.0);
    // 2^63 is exactly representable; every double below it converts without overflow.
    const double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

} // namespace

QString Task::courseTypeOf(const QString& plateId)
{
    if (plateId == QLatin1String("3") || plateId == QLatin1String("14") || plateId == QLatin1String("17"))
        return QStringLiteral("1");
    return QStringLiteral("10");
}

void Task::lessonAddressRequest(const QString& curriculumText, QString* url, QByteArray* canonical) const
{
    const QString& lessonId = m_args.at(2);
    const QString& gradeId = m_args.at(3);
    const QString& plateId = m_args.at(4);
    const QString courseType = courseTypeOf(plateId);
    *url = typeUrl({ lessonId, gradeId, plateId, curriculumText, courseType });
    *canonical = canonicalOf({ { QStringLiteral("course_type"), courseType },
                               { QStringLiteral("curriculum_type"), curriculumText },
                               { QStringLiteral("data_id"), lessonId },
                               { QStringLiteral("grade_id"), gradeId },
                               { QStringLiteral("plate_id"), plateId } });
}

void Task::setPlateIdLookup(PlateIdLookup lookup)
{
    g_plateIdLookup.store(lookup);
}

void Task::getCourseUrl()
{
    const QString& lessonId = m_args.at(2);
    const int purpose = m_args.at(5).toInt();
    const QString& curriculumText = m_args.at(6);
    const int curriculumType = curriculumText.toInt();
    QString url;
    QByteArray canonical;
    lessonAddressRequest(curriculumText, &url, &canonical);
    Reply reply;
    if (!getReply(url, canonical, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        // The failure of an end-date request follows its code when the request ends.
        if (purpose == PurposePlay || purpose == PurposeDownload)
            emitFailure();
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }

    QStringList addresses;
    qint64 endDate = 0;
    if (reply.data.isObject()) {
        const QJsonObject data = reply.data.toObject();
        QString playUrl;
        if (curriculumType == 1)
            playUrl = stringOf(data, "playVideoUrl");
        else if (curriculumType == 2)
            playUrl = stringOf(data, "playAudioUrl");
        endDate = endDateOf(data);
        addresses << lessonId << stringOf(data, "titleUrl") << playUrl;
    } else if (purpose == PurposeDownload) {
        addresses << lessonId << QString() << QString();  // no addresses: the download fails
    }

    switch (purpose) {
    case PurposePlay:
        relay(&TaskPool::sigGetCourseUrl, true, addresses);
        break;
    case PurposeDownload:
        addresses << QString::number(endDate);
        relay(&TaskPool::sigGetCourseDownUrl, true, addresses, curriculumType);
        break;
    case PurposeEndDate:
        // Only the lesson id stays in front of the end date.
        while (addresses.size() > 1)
            addresses.removeLast();
        addresses << QString::number(endDate);
        relay(&TaskPool::sigGetCacheEndDate, true, addresses);
        break;
    default:
        break;
    }
}

void Task::getCourseWare()
{
    const QString& lessonId = m_args.at(1);
    const QString& wareType = m_args.at(2);
    const QString& savePath = m_args.at(3);
    const PlateIdLookup lookup = g_plateIdLookup.load();
    const QString courseType = courseTypeOf(lookup ? lookup(lessonId) : QString());

    const QByteArray canonical = canonicalOf({ { QStringLiteral("course_type"), courseType },
                                               { QStringLiteral("id"), lessonId },
                                               { QStringLiteral("type"), wareType } });
    Reply reply;
    if (!getReply(typeUrl({ lessonId, wareType, courseType }), canonical, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        emitFailure();
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }

    int kind = 0;
    QString courseware;
    if (reply.data.isObject()) {
        const QJsonObject data = reply.data.toObject();
        kind = data.value(QStringLiteral("coursewareType")).toInt(0);
        courseware = stringOf(data, "courseware");
    }

    if (savePath.isEmpty()) {
        relay(&TaskPool::sigGetCourseWare, true, kind, courseware, lessonId);
        return;
    }
    // Save mode: the file at the path is the only result, whatever the transfer's outcome.
    noReply();
    HttpTransfer::download(QUrl(courseware), savePath, false, [](int, QString) {}, [](qint64, qint64) {});
}
