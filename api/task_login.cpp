// Sign-in and sign-out: password sign-in, image code, web sign-in and logout. These are the only
// writers of the request credentials; both requests go out as the guest, whoever was signed in.
#include "api/task.h"

#include "api/httpfunc.h"
#include "api/requestsigner.h"
#include "api/taskdescriptor.h"
#include "core/util/scramble.h"
#include "core/util/wiresettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

const char* const kNetworkMessage = "请检查您的网络设置。";
const char* const kRequestMessage = "请求错误。";
const char* const kImageCodeMessage = "用户名或密码错误，请输入校验码";
const char* const kLogoutMessage = "登出成功";

// The password as the body carries it: scrambled with the guest user id as key.
QString scramblePassword(const QString& typed)
{
    return QString::fromUtf8(tableScramble(typed.toUtf8(), WireSettings::guestUserId()));
}

// {"code":C,"imageCode":I,"msg":M}, compact (the object's keys are written in this order).
QString imageCodeText(int code, const QString& imageCode, const QString& msg)
{
    QJsonObject object;
    object.insert(QStringLiteral("code"), code);
    object.insert(QStringLiteral("imageCode"), imageCode);
    object.insert(QStringLiteral("msg"), msg);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The sign-in request and the image-code request both go out as the guest.
void installGuestBeforeRequest()
{
    HttpFunc::setUid(HttpFunc::guestUid());
    HttpFunc::setAk(QString());
    HttpFunc::setSk(QString());
}

// The credentials a sign-in reply hands over. A user id that no request could be signed with
// (not a whole number from 1 to 2147483647) or a missing key makes the reply unusable.
bool readSignInData(const QJsonValue& data, QString* ak, QString* sk, QString* uid)
{
    if (!data.isObject())
        return false;
    const QJsonObject object = data.toObject();
    const QJsonValue akValue = object.value(QStringLiteral("ak"));
    const QJsonValue skValue = object.value(QStringLiteral("symsk"));
    const QJsonValue uidValue = object.value(QStringLiteral("userid"));
    if (!akValue.isString() || akValue.toString().isEmpty() || !skValue.isString() || skValue.toString().isEmpty())
        return false;
    if (!uidValue.isDouble())
        return false;
    const double id = uidValue.toDouble();
    if (!(id >= 1 && id <= 2147483647.0) || std::floor(id) != id)
        return false;
    *ak = akValue.toString();
    *sk = skValue.toString();
    *uid = QString::number(qint64(id));
    return true;
}

} // namespace

QString Task::signInFailureText() const
{
    return transferText(failureText(ReplyCode::LocalNetworkError, QString::fromUtf8(kNetworkMessage)),
                        failureText(ReplyCode::LocalTimeout, QString::fromUtf8(kNetworkMessage)),
                        failureText(ReplyCode::LocalRequestError, QString::fromUtf8(kRequestMessage)));
}

void Task::passwordLogin()
{
    const QString phone = m_args.at(0);
    const QString password = m_args.at(1);
    const QString imageCode = m_args.at(4);
    // The canonical string carries the password as typed, in the order mobile, password,
    // image_code; the body the scrambled one, in the order image_code, mobile, password.
    const QByteArray canonical = canonicalOf({ { QStringLiteral("mobile"), phone },
                                               { QStringLiteral("password"), password },
                                               { QStringLiteral("image_code"), imageCode } });
    const QString scrambled = scramblePassword(password);
    const QString url = fillUrl(QString::fromLatin1(TaskDescriptor::find(m_type)->path), { m_args.at(3) });

    installGuestBeforeRequest();
    Reply reply;
    const Params fields { { QStringLiteral("image_code"), imageCode },
                          { QStringLiteral("mobile"), phone },
                          { QStringLiteral("password"), scrambled } };
    if (!postReply(url, fields, canonical, &reply))
        return;
    if (reply.code == ReplyCode::Success) {
        QString ak, sk, uid;
        if (!readSignInData(reply.data, &ak, &sk, &uid)) {
            // Accepted, but without keys no request could be signed: the user is not signed in.
            emitFailure();
            return;
        }
        HttpFunc::setAk(ak);
        HttpFunc::setSk(sk);
        HttpFunc::setUid(uid);
        relay(&TaskPool::sigLoginReply, true, scrambled, uid);
        return;
    }
    if (reply.code == ReplyCode::ImageCodeRequired) {
        relay(&TaskPool::sigGetImagecode, true, phone, QString());
        relay(&TaskPool::sigLoginReply, false,
              failureText(ReplyCode::ImageCodeRequired, QString::fromUtf8(kImageCodeMessage)), QString());
        return;
    }
    relay(&TaskPool::sigLoginReply, false, failureText(reply.code, reply.msg), QString());
}

void Task::getImageCode()
{
    const QString phone = m_args.at(0);
    const Params fields { { QStringLiteral("mobile"), phone } };
    const QString url = fillUrl(QString::fromLatin1(TaskDescriptor::find(m_type)->path), { m_args.at(1) });

    installGuestBeforeRequest();
    Reply reply;
    if (!postReply(url, fields, canonicalOf(fields), &reply))
        return;
    if (reply.code == ReplyCode::Success) {
        if (reply.data.isString())
            relay(&TaskPool::sigImageCodeReply, true,
                  imageCodeText(ReplyCode::Success, reply.data.toString(), reply.msg), QString());
        return;
    }
    relay(&TaskPool::sigImageCodeReply, false, failureText(reply.code, reply.msg), QString());
}

void Task::webLogin()
{
    // The login page signed the user in itself and handed over the keys. Keys that no request
    // could be signed with (no user id from 1 to 2147483647) are no sign-in.
    if (m_args.at(0).isEmpty() || m_args.at(1).isEmpty() || RequestSigner::signingUid(m_args.at(2)) == 0) {
        emitFailure();
        return;
    }
    const QString scrambled = scramblePassword(m_args.at(4));
    HttpFunc::setSk(m_args.at(1));
    HttpFunc::setAk(m_args.at(0));
    HttpFunc::setUid(m_args.at(2));
    relay(&TaskPool::sigLoginReply, true, scrambled, m_args.at(2));
}

void Task::logout()
{
    // The service is not told; the guest credentials simply come back.
    HttpFunc::setSk(QString());
    HttpFunc::setAk(QString());
    HttpFunc::setUid(HttpFunc::guestUid());
    relay(&TaskPool::sigLogoutReply, true, QString::fromUtf8(kLogoutMessage));
}
