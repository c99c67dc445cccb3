// Orders and payment: placing an order, the payment text of an order for a pay kind, and whether
// a payment has been made. A rejected code is answered only through the type's own signal, never
// through sigFalseCode, so a login that lapses during a purchase does not sign the pupil out.
// Every path that ends without an answer of its own (failed transfer, unreadable body, a reply
// without its payload or for another order) gets the type's failure signal.
#include "api/task.h"

#include <QJsonObject>

#include <cmath>

namespace {

// The one pay kind with a payment address (WeChat Pay). Any other kind, the second kind of the
// payment dialog included, has none: its request is not sent and ends as a failure.
const QString kPayKindWx = QStringLiteral("WX");

// Reply code of an order for items that are bought already or have an open order.
const int kOrderExists = 10003;

// The decimal text of a JSON number's integer value; empty for anything that is not a number
// and for numbers no 64-bit integer can hold.
QString integerText(const QJsonValue& value)
{
    if (!value.isDouble())
        return QString();
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::fabs(number) >= 9223372036854775808.0)
        return QString();
    return QString::number(qint64(number));
}

// A string member as it is; empty when absent or not a string.
QString stringMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Whether a reply's "data" names, under key, an order or trade other than the one asked for.
// A reply that names none is taken as it is.
bool namesAnother(const QJsonValue& data, const QString& key, const QString& asked)
{
    if (!data.isObject())
        return false;
    const QJsonValue named = data.toObject().value(key);
    if (named.isString())
        return named.toString() != asked;
    if (named.isDouble())
        return integerText(named) != asked;
    return false;
}

} // namespace

void Task::getOrder()
{
    const QString addressId = m_args.at(4).isEmpty() ? QStringLiteral("0") : m_args.at(4);
    Reply reply;
    if (!postForm({ { QStringLiteral("listJson"), m_args.at(2) },
                    { QStringLiteral("userAddressId"), addressId },
                    { QStringLiteral("userCouponId"), m_args.at(3) } },
                  &reply))
        return;
    // 10003: the items are bought already or an order for them is open. The pending answer comes
    // first; the refusal that follows it is ignored by the receivers.
    if (reply.code == kOrderExists)
        relay(&TaskPool::sigGetOrderReply, true, QString(), true);
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigGetOrderReply, false, QString(), false);
        return;
    }
    const QString orderId = integerText(reply.data);
    if (orderId.isEmpty()) {
        // No usable order id: nothing to pay for.
        emitFailure();
        return;
    }
    relay(&TaskPool::sigGetOrderReply, true, orderId, false);
}

void Task::getPayQrCode()
{
    const QString& orderId = m_args.at(2);
    const QString& payKind = m_args.at(3);
    if (payKind != kPayKindWx) {
        emitFailure();
        return;
    }
    Reply reply;
    if (!postForm({ { QStringLiteral("orderId"), orderId } }, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigGetQRcodeContentReply, false, QString(), QString(), QString());
        return;
    }
    // A payment text of another order must not be shown for this one.
    if (!reply.data.isObject() || namesAnother(reply.data, QStringLiteral("orderId"), orderId)) {
        emitFailure();
        return;
    }
    const QJsonObject data = reply.data.toObject();
    relay(&TaskPool::sigGetQRcodeContentReply, true, stringMember(data, QStringLiteral("out_trade_no")),
          stringMember(data, QStringLiteral("code_url")), payKind);
}

void Task::queryOrderState()
{
    const QString& tradeNo = m_args.at(2);
    Reply reply;
    if (!postForm({ { QStringLiteral("out_trade_no"), tradeNo } }, &reply))
        return;
    // The paid state of another trade says nothing about this one.
    relay(&TaskPool::sigQueryOrderStateReply,
          reply.code == ReplyCode::Success && !namesAnother(reply.data, QStringLiteral("out_trade_no"), tradeNo),
          tradeNo);
}
