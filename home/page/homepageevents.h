#pragma once

#include <QObject>
#include <QString>

// What a catalogue page asked for through its bridge, already read from the page's JSON, for the
// home page view. The page never sees this object. Ids are decimal texts.
class HomePageEvents : public QObject
{
    Q_OBJECT
public:
    explicit HomePageEvents(QObject* parent = nullptr);

signals:
    // A course of the catalogue was chosen.
    void courseChosen(QString courseId, QString chapterId, QString plateId, QString gradeId);
    // A purchased course was chosen.
    void purchasedCourseChosen(QString courseId, QString chapterId, QString plateId, QString gradeId);
    // A page of the service for the system browser (through a signed link).
    void openUrlRequested(QString url);
    // Load again what the view shows.
    void reloadRequested();
    void newspaperAnswerReceived(QString answerCode, QString answerPassword);
    void newspaperListenReceived(QString newspaperCode);
    // Save a lesson's audio; the course name as the page meant it (decoded).
    void saveAsRequested(QString courseId, QString plateId, QString gradeId, QString courseName);
    // Place an order: the order list (a JSON array of one item, both ids JSON numbers), coupon and
    // address.
    void buyRequested(QString orderList, QString userCouponId, QString addressId);
    // Save a newspaper's answer picture.
    void savePictureRequested(QString newspaperId, QString newspaperCode, QString fileType);
    void playerPauseRequested();
    void loginInvalidReported();
};
