#pragma once

#include "shell/framekit/basewindow.h"

#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

// The lesson window: the play list of one of four list types, the player window and the
// course-ware viewer. The main window embeds it as its lesson page and drives it through the
// operations and slots below.
//
// As it stands the class is the lesson window's outline only: it answers every query with an
// empty value and does nothing on the calls; the lesson window fills it in.
class PlayerWidget : public BaseWindow
{
    Q_OBJECT
public:
    // versionFlag: 1, or 0 on the legacy OS profiles (it chooses the player window).
    PlayerWidget(QWidget* parent, int versionFlag);

    // Puts the side panel into list mode and shows the loading overlay unless a lesson plays.
    void beginListLoading();
    // The lesson id of the selected play-list item.
    QString currentItemId() const;
    bool hasPlayList() const;
    bool isCacheList() const;
    bool isCatalogueList() const;
    bool isHomeworkList() const;
    // Shows the message page for `notice` and, unless keepList, rebuilds the play list from ids.
    void loadTodayList(int notice, const QStringList& ids, bool keepList);
    void pausePlayer();
    // The player's state: 3 playing, 4 paused, 5 stopped.
    int playerState() const;
    // Stops the lesson; clearList: the play list goes as well.
    void stopPlaying(bool clearList);
    // Shows or hides the player window's two download buttons; false marks the offline cache list.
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
    int m_versionFlag;
};
