/*
 * Declares a lesson window whose answers come from a static State and whose slots and commands end
 * up as log entries. The signals are there for a test to emit, so that it can watch where the main
 * window routes them. Signal and slot signatures matter as much as the names, since connections
 * are made against them.
 */
#pragma once

// The lesson window as the main window's routing tests see it: the interface the main window
// uses, every call noted in the RoutingLog, the queries answering what the test set.

#include "shell/framekit/basewindow.h"

#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

class PlayerWidget : public BaseWindow
{
    Q_OBJECT
public:
    PlayerWidget(QWidget* parent, int versionFlag);

    // The state the queries report.
    struct State
    {
        // By default the window reports no list at all, so a test sets just the flags its case
        // needs.
        bool hasPlayList = false;
        bool cacheList = false;
        bool catalogueList = false;
        bool homeworkList = false;
        QString currentItemId;
        int playerState = 5;
    };
    // Static, so a test can set the answers without holding the window; reset it between tests,
    // because nothing here does.
    static State state;
    int versionFlag() const { return m_versionFlag; }

    void beginListLoading();
    QString currentItemId() const;
    bool hasPlayList() const;
    bool isCacheList() const;
    bool isCatalogueList() const;
    bool isHomeworkList() const;
    void loadTodayList(int notice, const QStringList& ids, bool keepList);
    void pausePlayer();
    int playerState() const;
    void stopPlaying(bool clearList);
    void setDownloadButtonVisible(bool visible);

signals:
    void sigOpenMemberClicked();
    void sigFullScreen();
    void sigNormalScreen();
    void sigDeleteCacheById(QString lessonId);
    void sigCacheDownStartClicked(QStringList lessonIds);
    void sigPlaying();
    void sigShowHomeWidget();
    void sigShowDownCacheInfo();
    void sigOpenCourseDetails(int plateId, int courseId);
    void sigGlobalWidgetRect();

public slots:
    void slotCloseWidget();
    void slotCourseListByChapterID(bool ret, QString id, QStringList courseList);
    void slotSynchronousTutorCourseList(bool ret, QString id, QList<QMultiHash<QString, QString>> courseList);
    void slotDownPlayIndex(int index, QStringList list);
    void slotEnablePlayerLabelVlc();
    void slotLogOutWidget();
    void slotShowWidget(int index, QStringList list, int type);
    void slotTabButtonClicked(int index);

private:
    // Kept from the constructor so that a test can check which flag the window was built with; it
    // is not logged.
    int m_versionFlag;
};
