#pragma once

// The learning page as the main window's routing tests see it: the interface the main window
// uses, every call noted in the RoutingLog, the lists answering what the test set.

#include <QStringList>
#include <QWidget>

class LessonWindowLink;
class PlayerWidget;

class LearnSection : public QWidget
{
    Q_OBJECT
public:
    explicit LearnSection(QWidget* parent = nullptr);

    // The lists the queries report.
    struct Lists
    {
        QStringList today;
        QStringList cache;
        QStringList classWork;
    };
    static Lists lists;

    QStringList getTodayLearnList() const;
    QStringList getCacheList() const;
    QStringList getClassWorkList() const;
    void restorePage();
    void setPlayerWidget(PlayerWidget* playerWidget);
    void setLessonWindowLink(LessonWindowLink* link);
    void showCachePage();

signals:
    void sigDownPlayClicked(int index, QStringList list);
    void sigListItemClicked(int index, QStringList list, int type);
    void sigCacheCloseClicked();
    void sigCacheBackClicked();
    void sigOpenMemberClick();

public slots:
    void slotButtonCloseClicked();
    void slotButtonUpdateClicked();
    void slotDeleteCacheById(QString lessonId);
    void slotCacheDownButtonClicked(QStringList lessonIds);
    void slotStartPlaying();
    void slotLogOutWidget();
    void slotShowWidget();
};
