// Orders and payment: placing an order, the payment text of an order and the state of a payment.
// Their replies pass through unchanged.
#include "core/context/contexttask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace {

// Largest whole number a JSON number (a double) holds exactly.
const qint64 kLargestExactNumber = (qint64(1) << 53) - 1;

// The value of a text of ASCII decimal digits only; -1 for anything else and for values above
// kLargestExactNumber.
qint64 wholeNumberOf(const QString& text)
{
    if (text.isEmpty() || text.size() > 16)
        return -1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= kLargestExactNumber ? value : -1;
}

} // namespace

void ContextTask::getOrder(const QString& orderList, const QString& userCouponId, const QString& addressId)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::GetOrder, { orderList, userCouponId, addressId }, true);
}

void ContextTask::getPayQrCode(const QString& orderId, const QString& payKind)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::GetPayQrCode, { orderId, payKind }, true);
}

void ContextTask::queryOrderState(const QString& outTradeNo)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::QueryOrderState, { outTradeNo }, true);
}

QString ContextTask::orderListOf(const QString& dataId, const QString& dataType)
{
    const qint64 id = wholeNumberOf(dataId);
    const qint64 type = wholeNumberOf(dataType);
    if (id < 0 || type < 0)
        return QString();
    // The writer orders the keys: "dataId" comes before "dataType".
    QJsonObject item;
    item.insert(QStringLiteral("dataId"), id);
    item.insert(QStringLiteral("dataType"), type);
    return QString::fromUtf8(QJsonDocument(QJsonArray { item }).toJson(QJsonDocument::Compact));
}
