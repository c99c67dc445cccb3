#pragma once

#include "home/bridge/pagebridge.h"

#include <QString>

class HomePageEvents;

// The object the catalogue pages of the home tab find as "Jorv": the eleven methods they may call
// and nothing else. Each reads the page's JSON text (UTF-8; anything but a JSON object does
// nothing) and reports to the home page view through HomePageEvents. Integer keys are JSON
// numbers (0 when missing or of another type), text keys JSON strings (empty likewise).
class HomePageBridge : public PageBridge
{
    Q_OBJECT
public:
    explicit HomePageBridge(HomePageEvents* events, QObject* parent = nullptr);

public slots:
    // {"courseId","chapterId","plateId","gradeId"}
    void receiveCourseInfoByWeb(QString data);
    void receiveYGCourseInfoByWeb(QString data);
    // {"url"}
    void receiveOpenUrlByWeb(QString data);
    void receiveReloadUrlByWeb();
    // {"answerCode","answerPassword"}
    void receiveNewspaperAnswerByWeb(QString data);
    // {"newspaperCode"}
    void receiveNewspaperListenByWeb(QString data);
    // {"courseId","plateId","gradeId","courseName" (percent-encoded UTF-8)}
    void receiveSaveAsByWeb(QString data);
    // {"dataId","dataType","userCouponId","addressId"}: the two ids decimal texts; "0" buys nothing.
    void receiveBuyNowByWeb(QString data);
    // {"newspaperId","newspaperCode","fileType"}
    void receiveSavePictureByWeb(QString data);
    void receivePlayerPause();
    void receiveLoginInvalid();

private:
    HomePageEvents* m_events;
};
