// Account requests: the signed-in user's profile with the marketing pop-up of the user's grade,
// and the user's memberships.
#include "api/task.h"

#include "api/httptransfer.h"
#include "core/util/remotefilename.h"
#include "core/util/storagepaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

const char* const kPopUpPath = "%1/app/pop_up/get_pop_up_picture?";
const int kDesktopClientType = 8;

// The text of a string member, or the fallback when it is missing, not a string, or empty.
QString textOr(const QJsonObject& object, const char* key, const QString& fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    const QString text = value.isString() ? value.toString() : QString();
    return text.isEmpty() ? fallback : text;
}

// A grade id as the profile map carries it: the nearest whole number of a JSON number, "0" for
// anything else (and for numbers no 64-bit integer can hold).
QString wholeNumberText(const QJsonValue& value)
{
    if (!value.isDouble())
        return QStringLiteral("0");
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::fabs(d) >= 9.0e18)
        return QStringLiteral("0");
    return QString::number(qint64(std::llround(d)));
}

// Whether a member is the JSON integer `expected`.
bool isInteger(const QJsonValue& value, int expected)
{
    return value.isDouble() && value.toDouble() == double(expected);
}

// An int member of the pop-up description: a JSON number's whole part, else the default.
int intOr(const QJsonObject& object, const char* key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d >= 2147483648.0 || d < -2147483648.0)
        return fallback;
    return int(d);
}

// The local file of a pop-up picture: the marketing cache folder and the address's text after its
// last "/". Empty when that name is not a picture file name that stays directly inside the folder.
QString popUpPicturePath(const QString& address)
{
    const QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')))
        return QString();
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || !RemoteFileName::imageSuffixes().contains(name.mid(dot).toLower()))
        return QString();
    const QString folder = StoragePaths::marketCacheDir();
    const QString path = folder + name;
    if (QDir::cleanPath(path) != QDir::cleanPath(folder) + QLatin1Char('/') + name)
        return QString();
    return path;
}

// A membership row member: a number as the decimal text of its whole part read as an unsigned
// 64-bit value (negative numbers as their two's complement); false when it has no such text.
bool memberRowText(const QJsonValue& value, QString* text)
{
    if (value.isString()) {
        *text = value.toString();
        return true;
    }
    if (!value.isDouble())
        return false;
    const double d = std::trunc(value.toDouble());
    if (!std::isfinite(d) || d >= 18446744073709551616.0 || d < -9223372036854775808.0)
        return false;
    const quint64 bits = d >= 9223372036854775808.0 ? quint64(d) : quint64(qint64(d));
    *text = QString::number(bits);
    return true;
}

} // namespace

void Task::loadUserInfo()
{
    Reply reply;
    if (!getReply(typeUrl({ m_args.at(1) }), QByteArray(), &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadUserInfoReply, false, reply.msg, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    taskStringMap profile;
    if (reply.data.isObject()) {
        const QJsonObject data = reply.data.toObject();
        profile.insert(QStringLiteral("gradeId"), wholeNumberText(data.value(QStringLiteral("gradeId"))));
        profile.insert(QStringLiteral("viewAvatar"),
                       textOr(data, "viewAvatar", QStringLiteral(":/new/icon/image/defaultphoto.png")));
        profile.insert(QStringLiteral("realname"), textOr(data, "realname", QStringLiteral("尚未设置昵称")));
        profile.insert(QStringLiteral("gradeName"), textOr(data, "gradeName", QStringLiteral("您还尚未设置年级")));
        profile.insert(QStringLiteral("schoolNameText"),
                       textOr(data, "schoolNameText", QStringLiteral("您还尚未设置学校")));
    }
    // The profile reaches the windows before the pop-up request starts.
    relay(&TaskPool::sigLoadUserInfoReply, true, reply.msg, profile);
    bool isNumber = false;
    int gradeId = profile.value(QStringLiteral("gradeId")).toInt(&isNumber);
    if (!isNumber)
        gradeId = 0;
    loadPopUpPicture(gradeId, m_args.at(1), m_args.at(0));
}

void Task::loadPopUpPicture(int gradeId, const QString& userId, const QString& baseUrl)
{
    const Params params { { QStringLiteral("clientType"), QString::number(kDesktopClientType) },
                          { QStringLiteral("gradeId"), QString::number(gradeId) } };
    const QByteArray parameterText = formBody(params);
    const QString url = fillUrl(QString::fromLatin1(kPopUpPath), { baseUrl }) + QString::fromLatin1(parameterText);
    QByteArray body;
    if (sendPost(url, params, canonicalOf(params), body) != HttpResult::Ok)
        return;
    const Reply reply = parseReply(body);
    if (!reply.isObject || reply.code != ReplyCode::Success || !reply.data.isObject())
        return;
    const QJsonObject data = reply.data.toObject();
    if (!isInteger(data.value(QStringLiteral("clientType")), kDesktopClientType)
        || !isInteger(data.value(QStringLiteral("grade")), gradeId))
        return;
    for (const char* key : { "realImgUrl", "activeType", "activeData" }) {
        if (!data.contains(QLatin1String(key)))
            return;
    }
    const QString address = data.value(QStringLiteral("realImgUrl")).toString();
    const QString destPath = popUpPicturePath(address);
    if (destPath.isEmpty())
        return;  // a name that is no picture file of the folder: nothing is offered

    bool isNumber = false;
    qint64 uid = userId.toLongLong(&isNumber);
    if (!isNumber || uid > (std::numeric_limits<qint64>::max() - 100) / 5
        || uid < (std::numeric_limits<qint64>::min() + 100) / 5)
        uid = 0;
    int showFrequency = intOr(data, "showFrequency", 1);
    if (showFrequency == 3)
        showFrequency = 2;
    QVariantMap description;
    description.insert(QStringLiteral("destpath"), destPath);
    description.insert(QStringLiteral("activeType"), intOr(data, "activeType", 0));
    description.insert(QStringLiteral("activeData"), data.value(QStringLiteral("activeData")).toString());
    description.insert(QStringLiteral("showTimeType"), intOr(data, "showTimeType", 0));
    description.insert(QStringLiteral("showFrequency"), showFrequency);
    description.insert(QStringLiteral("showTime"), intOr(data, "showTime", 0));
    description.insert(QStringLiteral("userid"), QString::number(uid * 5 + 100));

    // The description goes out whatever became of the picture; a failed download leaves no file.
    HttpTransfer::download(
        QUrl(address), destPath, false, [this, description](int, QString) { relay(&TaskPool::sigLoadMarketInfo, description); },
        [](qint64, qint64) {});
}

void Task::loadUserMemberInfo()
{
    Reply reply;
    if (!getReply(typeUrl({ m_args.at(1) }), QByteArray(), &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadUserMemberInfo, false, reply.msg, false, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    QString reminder;
    bool isShow = false;
    taskMapList rows;
    if (reply.data.isObject()) {
        const QJsonObject data = reply.data.toObject();
        if (data.contains(QStringLiteral("isShow")))
            isShow = data.value(QStringLiteral("isShow")).toBool(false);
        if (data.contains(QStringLiteral("msg")))
            reminder = data.value(QStringLiteral("msg")).toString();
        const QJsonValue list = data.value(QStringLiteral("dataList"));
        if (list.isArray()) {
            for (const QJsonValue& element : list.toArray()) {
                if (!element.isObject())
                    continue;
                const QJsonObject object = element.toObject();
                QMap<QString, QString> row;
                for (auto it = object.begin(); it != object.end(); ++it) {
                    QString text;
                    if (memberRowText(it.value(), &text))
                        row.insert(it.key(), text);
                }
                rows.append(row);
            }
        }
    }
    relay(&TaskPool::sigLoadUserMemberInfo, true, reminder, isShow, rows);
}
