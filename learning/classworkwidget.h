#pragma once

#include "learning/listclassroom.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWidget>

class ListItemWidget;
class QLabel;
class QListWidget;
class QPushButton;

// The class-homework page of the learning tab, three levels deep, one page each: the pupil's
// classes; the homework of one class under a header of column titles; the lessons of one homework
// under a header with its name, deadline and submit button. Every level comes from the service
// through the context; the browser keeps ids and row widgets only. A lesson row hands the
// homework's lessons to the main window (play list type 3); the submit button reports the
// pupil's progress on every lesson of the homework.
//
// Replies may overtake each other: a homework list for another class, or the lessons of another
// homework, than the one last opened are dropped.
class ClassworkWidget : public QWidget
{
    Q_OBJECT
public:
    // The play list type of a homework's lessons in the lesson window.
    static constexpr int kHomeworkList = 3;
    // More than this share of a lesson learned on this device counts as learned.
    static constexpr int kLearnedPercent = 98;

    explicit ClassworkWidget(QWidget* parent = nullptr);
    ~ClassworkWidget() override;

    // The main window's refresh button: each visible page asks for its list again.
    void refresh();
    // The lesson ids of the open homework (the lesson window's homework play list).
    QStringList lessonIdList() const { return m_lessonIds; }

    // What the browser holds, for the container and the tests.
    QString currentClassId() const { return m_currentClassId; }
    QString currentZuoyeId() const { return m_currentZuoyeId; }
    QStringList finishedIdList() const { return m_finishedIds; }

signals:
    void sigListItemClicked(int index, QStringList ids, int listType);
    void sigOpenMemberClick();
    void sigShowTitle();
    void sigHideTitle();

public slots:
    void slotWorkButtonClicked();
    void slotTabWidgetClicked();
    void on_button_backAllWork_clicked();
    void on_button_backAllClasses_clicked();
    void slotButtonClicked(ListClassRoom::WidgetType type, QString id, QString stuID);
    void slotListItemClicked(int index);
    void slotClassListInfo(bool ret, QList<QStringList> list);
    void slotClassWorkListInfo(bool ret, QStringList list, QString classId);
    void slotClassWorkDetailListInfo(bool ret, QStringList list, QString zuoyeId);
    void slotSubmitClassWork(bool ret, QString str);
    // The pupil left: nothing of theirs stays in the browser.
    void slotLogOutWidget();

private:
    enum Page { ClassesPage, WorkPage, DetailsPage };

    void buildForm();
    QWidget* buildPage(const char* name, const char* layoutName, const char* labelName, const QString& picture,
                       const char* listName, QLabel** label, QListWidget** list);
    void showPage(Page page);
    void requestWorkList();
    void showRulesDialog();
    QStringList submissionList() const;
    // The state and progress of one lesson row (info: the lesson's seven texts of the context).
    void applyProgress(const QString& lessonId, const QStringList& info, ListItemWidget* row);
    // Fits a page's rows to n entries: surplus rows go from the top (below a header), new ones are
    // appended; every row is refilled by the caller afterwards.
    template<typename Row, typename Make>
    void fitRows(QList<Row*>& rows, QListWidget* list, int n, Make make);
    void addRowItem(QListWidget* list, QWidget* row, bool darkGround);
    int firstRowOf(QListWidget* list) const;
    // Drops every row below the headers, and the ids that go with them.
    void dropAllRows();

    // The form "Form".
    QPushButton* m_buttonBackAllClasses = nullptr;
    QPushButton* m_buttonBackAllWork = nullptr;
    QWidget* m_widgetAllClasses = nullptr;
    QLabel* m_labelClass = nullptr;
    QListWidget* m_listWidgetAllClasses = nullptr;
    QWidget* m_widgetAllWork = nullptr;
    QLabel* m_labelWork = nullptr;
    QListWidget* m_listWidgetAllWork = nullptr;
    QWidget* m_widgetWorkDetails = nullptr;
    QLabel* m_labelDetails = nullptr;
    QListWidget* m_listWidgetWorkDetails = nullptr;

    ListClassRoom* m_workHeader = nullptr;
    ListClassRoom* m_detailsHeader = nullptr;
    QStringList m_classIds;
    QStringList m_workIds;
    QStringList m_lessonIds;
    QStringList m_finishedIds;
    QList<ListClassRoom*> m_classRows;
    QList<ListClassRoom*> m_workRows;
    QList<ListItemWidget*> m_lessonRows;
    QString m_currentClassId;
    QString m_currentZuoyeId;
    QString m_currentStudentId;
    bool m_rulesPending = true;
    QMutex m_mutex;
};
