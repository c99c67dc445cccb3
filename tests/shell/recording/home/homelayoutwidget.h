#pragma once

// The home tab as the main window's routing tests see it: the interface the main window uses,
// every call (and every signal the main window relays into it) noted in the RoutingLog, the
// queries answering what the test set.

#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class HomeLayoutWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HomeLayoutWidget(QWidget* parent = nullptr);

    // What the queries report.
    struct State
    {
        QStringList courseList;
        QStringList browseRecord;
    };
    static State state;

    void loadHomePage();
    void openCourseDetails(int plateId, int courseId);
    void setUserId(QString userId);
    void setVersion(QString version);
    QStringList getCourseList() const;
    QStringList getUserBrowseRecord() const;
    void updateCourseList(QString courseId);

signals:
    void sigCourseListByChapterID(bool ret, QString id, QStringList courseList);
    void sigSynchronousTutorCourseList(bool ret, QString id, QList<QMultiHash<QString, QString>> courseList);
    void sigHomeCourseItemClicked();
    void sigUserInfo(bool ok, QMap<QString, QString> info);
    void sigOpenWebViewUrl(bool ok, QString url);
    void sigQRcodeContent(bool ret, QString outTradeNo, QString codeUrl, QString qrcodeType);
    void sigReloadQRcode();
    void sigLoadMyBuyWeb();
    void sigPlayerPause();
    void sigWebPlayerPause();
    void sigFalseCode(int code);

public slots:
    void slotSearchStart(QString text);
    void slotButtonUpdateClicked();
};
