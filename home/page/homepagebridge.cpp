/*
 * Turns calls from a web page into signals on a HomePageEvents object. A slot with data parses the
 * JSON text, reads its keys through integerOf or textOf and emits one signal; text that does not
 * parse ends the call before anything is emitted. The slots without data emit at once. Nothing is
 * remembered between calls, so their order does not matter here.
 */
#include "home/page/homepagebridge.h"

#include "core/context/contexttask.h"
#include "home/bridge/webbridgerule.h"
#include "home/page/homepageevents.h"

#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace {

// An integer key in decimal: the whole part of a JSON number, 0 for anything else.
QString integerOf(const QJsonObject& object, const char* key)
{
    // The number arrives as a double and is cut towards zero: 12.7 becomes "12" and -3.9 becomes
    // "-3". NaN, infinity and magnitudes from 2^63 up give "0", because converting them to qint64
    // would be undefined.
    const double value = WebBridgeRule::numberOf(object, QLatin1String(key));
    if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0)
        return QStringLiteral("0");
    return QString::number(qint64(value));
}

QString textOf(const QJsonObject& object, const char* key)
{
    return WebBridgeRule::textOf(object, QLatin1String(key));
}

}  // namespace

HomePageBridge::HomePageBridge(HomePageEvents* events, QObject* parent)
    : PageBridge(parent)
    , m_events(events)
{
}

void HomePageBridge::receiveCourseInfoByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    // A missing key does not hold the signal back: a page that sends only courseId 7 is reported
    // as "7", "0", "0", "0", so the receiver has to expect zero ids.
    emit m_events->courseChosen(integerOf(object, "courseId"), integerOf(object, "chapterId"),
                                integerOf(object, "plateId"), integerOf(object, "gradeId"));
}

void HomePageBridge::receiveYGCourseInfoByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    // Same keys and reading as receiveCourseInfoByWeb; only the signal tells the two kinds of
    // choice apart.
    emit m_events->purchasedCourseChosen(integerOf(object, "courseId"), integerOf(object, "chapterId"),
                                         integerOf(object, "plateId"), integerOf(object, "gradeId"));
}

void HomePageBridge::receiveOpenUrlByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    emit m_events->openUrlRequested(textOf(object, "url"));
}

void HomePageBridge::receiveReloadUrlByWeb()
{
    emit m_events->reloadRequested();
}

void HomePageBridge::receiveNewspaperAnswerByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    emit m_events->newspaperAnswerReceived(textOf(object, "answerCode"), textOf(object, "answerPassword"));
}

void HomePageBridge::receiveNewspaperListenByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    emit m_events->newspaperListenReceived(textOf(object, "newspaperCode"));
}

void HomePageBridge::receiveSaveAsByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    // The escapes stand for UTF-8 bytes, so the text goes to bytes first and is decoded as a
    // whole: "Unit%201" becomes "Unit 1". A plus sign stays a plus sign.
    const QString courseName = QUrl::fromPercentEncoding(textOf(object, "courseName").toUtf8());
    emit m_events->saveAsRequested(integerOf(object, "courseId"), integerOf(object, "plateId"),
                                   integerOf(object, "gradeId"), courseName);
}

void HomePageBridge::receiveBuyNowByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    const QString dataId = textOf(object, "dataId");
    // Checked on the text itself, before an order list is built from it.
    if (dataId == QLatin1String("0"))
        return;
    // The ids go into the order as JSON numbers, and only when they are whole decimal numbers.
    const QString orderList = ContextTask::orderListOf(dataId, textOf(object, "dataType"));
    // An empty list means that the ids were refused, and no order is requested.
    if (orderList.isEmpty())
        return;
    emit m_events->buyRequested(orderList, textOf(object, "userCouponId"), textOf(object, "addressId"));
}

void HomePageBridge::receiveSavePictureByWeb(QString data)
{
    QJsonObject object;
    if (!WebBridgeRule::parseObject(data, &object))
        return;
    emit m_events->savePictureRequested(textOf(object, "newspaperId"), textOf(object, "newspaperCode"),
                                        textOf(object, "fileType"));
}

void HomePageBridge::receivePlayerPause()
{
    emit m_events->playerPauseRequested();
}

void HomePageBridge::receiveLoginInvalid()
{
    emit m_events->loginInvalidReported();
}
