#pragma once

#include <QStringList>
#include <QWidget>

class ClassworkWidget;
class LearnDownWidget;
class LessonWindowLink;
class PlayerWidget;
class QFrame;
class QPushButton;

// The page behind the main window's learning tab: a tool row of two tab buttons, "班级作业" and
// "今日必学", over the class homework browser and the learning page (today's lessons, the
// seven-day chart and the offline cache view). It switches between the two, hides its tool row
// while a page shows one of its full-page views, and is the only way between the two pages and
// the main window and lesson window: it relays their signals outward and the requests inward.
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
    // After a sign-in and when the cache view is closed: the class-homework tab the first time
    // after construction or a logout, else the page of the selected tab again.
    void restorePage();
    // Keeps the lesson window (not owned). The learning page reaches it through the link only.
    void setPlayerWidget(PlayerWidget* playerWidget);
    // What the cache view asks of the lesson window (not owned; may be null).
    void setLessonWindowLink(LessonWindowLink* link);
    // Hides the tool row and shows the cache view.
    void showCachePage();

    // The two pages, for the main window's tests.
    LearnDownWidget* learnDownWidget() const { return m_learnDownWidget; }
    ClassworkWidget* classworkWidget() const { return m_classworkWidget; }

signals:
    void sigWorkButtonClicked();
    void sigOpenMemberClick();
    void sigListItemClicked(int index, QStringList list, int type);
    void sigDownPlayClicked(int index, QStringList list);
    void sigCacheCloseClicked();
    void sigCacheBackClicked();
    void sigButtonCloseClicked();
    void sigDeleteCacheById(QString lessonId);
    void sigCacheDownButtonClicked(QStringList lessonIds);
    void sigStartPlaying();

public slots:
    void slotHideTitle();
    void slotShowTitle();
    void slotShowWidget();
    void slotButtonUpdateClicked();
    void slotLogOutWidget();
    void slotButtonCloseClicked();
    void slotDeleteCacheById(QString lessonId);
    void slotCacheDownButtonClicked(QStringList lessonIds);
    void slotStartPlaying();
    void on_classworkButton_clicked(bool checked);
    void on_learnButton_clicked(bool checked);

private:
    void buildForm();
    QPushButton* tabButton(const char* name, const QString& text);
    void showToolUnlessChart();

    // The form "Form".
    QWidget* m_widgetTool = nullptr;
    QPushButton* m_classworkButton = nullptr;
    QPushButton* m_learnButton = nullptr;
    QFrame* m_line = nullptr;
    QWidget* m_widgetClass = nullptr;
    QWidget* m_widgetLearn = nullptr;

    LearnDownWidget* m_learnDownWidget = nullptr;
    ClassworkWidget* m_classworkWidget = nullptr;
    PlayerWidget* m_playerWidget = nullptr;
    bool m_firstShow = true;
};
