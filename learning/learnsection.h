#pragma once

#include <QStringList>
#include <QWidget>

class PlayerWidget;

// The learning page of the main window: today's must-learn list, the seven-day learning chart,
// the class homework and the offline cache page.
//
// As it stands the class is the learning page's outline only: its lists are empty and the calls
// do nothing; the learning page fills it in.
class LearnSection : public QWidget
{
    Q_OBJECT
public:
    explicit LearnSection(QWidget* parent = nullptr);

    // The lesson ids of today's must-learn list, of the offline cache tiles in order and of the
    // open homework.
    QStringList getTodayLearnList() const;
    QStringList getCacheList() const;
    QStringList getClassWorkList() const;
    // After the cache page: the class-homework tab the first time after construction or a logout,
    // else the page of the selected tab again.
    void restorePage();
    // Keeps the lesson window for the learning page (not owned).
    void setPlayerWidget(PlayerWidget* playerWidget);
    // Hides the tool row and the title and shows the cache page.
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

private:
    PlayerWidget* m_playerWidget = nullptr;
};
