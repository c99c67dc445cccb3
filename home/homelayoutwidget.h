#pragma once

#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class HomeWidget;
class QVBoxLayout;

// The page of the main window's home tab: it holds the home page view and is where the home page
// meets the rest of the client. A course chosen in a page becomes the request for its lesson
// list (picked by the course's plate), whose answer goes on to the main window or the lesson
// window; it keeps the ids of the last choice and the last list, asks for the grades and subjects
// of the pupil's stage and restores the saved browse record, and relays the user information,
// signed links, payment codes, the purchases page, pause requests and invalid logins.
class HomeLayoutWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HomeLayoutWidget(QWidget* parent = nullptr);

    void loadHomePage();
    void openCourseDetails(int plateId, int courseId);
    void setUserId(QString userId);
    void setVersion(QString version);
    QStringList getCourseList() const { return m_courseIdList; }
    QStringList getUserBrowseRecord() const;
    // Repeats the last course choice, with `courseId` when it is not empty.
    void updateCourseList(QString courseId);

    HomeWidget* homeWidget() const { return m_homeWidget; }

signals:
    void sigCourseListByChapterID(bool ok, QString id, QStringList courseList);
    void sigSynchronousTutorCourseList(bool ok, QString id, QList<QMultiHash<QString, QString>> courseList);
    void sigHomeCourseItemClicked();
    void sigUserInfo(bool ok, QMap<QString, QString> info);
    void sigUserBrowseRecord(int plateId, int gradeId, int knowledgeId);
    void sigLoadGradeKnowledge(bool ok, QString msg, QMap<QString, QStringList> map);
    void sigOpenWebViewUrl(bool ok, QString link);
    void sigQRcodeContent(bool ret, QString outTradeNo, QString codeUrl, QString qrcodeType);
    void sigReloadQRcode();
    void sigLoadMyBuyWeb();
    void sigPlayerPause();
    void sigWebPlayerPause();
    void sigFalseCode(int code);

public slots:
    void slotSearchStart(QString text);
    void slotButtonUpdateClicked();
    void slotCourseListClicked(QString courseId, QString chapterId, QString plateId, QString gradeId);
    void slotYGCourseListClicked(QString courseId, QString chapterId, QString plateId, QString gradeId);
    void slotCourseListByChapterID(bool ok, QString id, QStringList list);
    void slotSynchronousTutorCourseList(bool ok, QString id, QList<QMultiHash<QString, QString>> list);
    void slotGetUserGradeKnowledge(int learnStageId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void keepChoice(const QString& courseId, const QString& chapterId, const QString& plateId, const QString& gradeId);

    QVBoxLayout* m_verticalLayoutWidget = nullptr;
    HomeWidget* m_homeWidget = nullptr;
    QStringList m_courseIdList;
    QString m_clickedPlateId;
    QString m_clickedCourseId;
    QString m_clickedChapterId;
    QString m_clickedGradeId;
};
