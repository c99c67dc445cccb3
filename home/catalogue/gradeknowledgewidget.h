#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class MyPushButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;

// The catalogue bars above the home tab's web view: the learning stage (a combo box, or two
// section buttons), the grades of that stage, the subjects of the chosen grade and, on the
// featured plate, the course categories. Every choice runs one cascade (stage, grade, subject,
// category) that ends in sigButtonGKCSelect with the ids the page is filtered by; a remembered
// browse record is restored through the same cascade. A button counts as visible only while it
// is on screen; a choice that is not visible falls back to the first visible one.
class GradeKnowledgeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GradeKnowledgeWidget(QWidget* parent = nullptr);

    void showGradeButtons(const QStringList& ids);
    void showKnowledgeButtons(const QStringList& ids);

    // The current choice (-1: none) and the plate whose rows are set up.
    int plateId() const { return m_plate; }
    int gradeId() const { return m_grade; }
    int knowledgeId() const { return m_knowledge; }
    int categoryId() const { return m_category; }
    // Whether the bar shows its full layout (section and category rows) rather than the compact one.
    bool isFullLayout() const { return m_fullLayout; }
    MyPushButton* gradeButton(int gradeId) const;
    MyPushButton* knowledgeButton(int knowledgeId) const;
    MyPushButton* sectionButton(int index) const;
    MyPushButton* categoryButton(int categoryId) const;
    QComboBox* learnStageBox() const { return m_comboBoxLearnStage; }

signals:
    void signalButtonGradeSelect(int gradeId);
    void signalLearnStageChange(int learnStage);
    void sigGetCategoryByGK(int gradeId, int knowledgeId);
    void sigButtonGKCSelect(int gradeId, int knowledgeId, int categoryId);

public slots:
    void slotGetUserLearnStage(int learnStageId);
    void buttonGradeFirstShowSelect();
    void buttonGradeSelect(int gradeId);
    void buttonKnowledgeFirstShowSelect();
    void buttonKnowledgeSelect(int knowledgeId);
    void buttonSectionSelect(int index);
    void buttonCategoryFirstShowSelect();
    void buttonCategorySelect(int categoryId);
    void slotButtonPlateSelect(int plateId);
    void slotButtonGradeSelect(int gradeId);
    void slotButtonKnowledgeSelect(int knowledgeId);
    void slotUserBrowseRecord(int plateId, int gradeId, int knowledgeId, int categoryId);
    void slotLoadGradeKnowledge(bool ok, QString msg, QMap<QString, QStringList> data);
    void slotShowKnowledgeByGrade(int gradeId);
    void slotLoadCategoryDataByGK(bool ret, QMap<QString, QString> list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildLearnStageBox();
    // A bar button with the pointing hand, its text and id, put into the row and the group.
    MyPushButton* addButton(QHBoxLayout* row, QButtonGroup* group, const QString& text, int id, QSize size);
    void applyFullLayout();
    void applyCompactLayout();
    // Plain look for the group's buttons, the selected look for `chosen`.
    static void select(QButtonGroup* group, MyPushButton* chosen);
    // The first visible button of the group in creation order; null when none is.
    static MyPushButton* firstVisible(QButtonGroup* group);
    static void showButtons(QButtonGroup* group, const QStringList& ids);
    // The category step after a subject has been chosen (the restore's pending category, or the
    // first visible category).
    void finishKnowledgeStep();

    QWidget* m_widget = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QLabel* m_labelLearnStage = nullptr;
    QComboBox* m_comboBoxLearnStage = nullptr;
    QWidget* m_widgetLearnSection = nullptr;
    QWidget* m_widgetGrade = nullptr;
    QWidget* m_widgetKnowledge = nullptr;
    QWidget* m_widgetSort = nullptr;
    QHBoxLayout* m_layoutLearnSection = nullptr;
    QHBoxLayout* m_layoutGrade = nullptr;
    QHBoxLayout* m_layoutKnowledge = nullptr;
    QHBoxLayout* m_layoutCategory = nullptr;

    QButtonGroup* m_gradeGroup = nullptr;
    QButtonGroup* m_knowledgeGroup = nullptr;
    QButtonGroup* m_sectionGroup = nullptr;
    QButtonGroup* m_categoryGroup = nullptr;

    bool m_noKnowledge = false;
    bool m_restore = false;
    bool m_fullLayout = false;
    int m_plate = -1;
    int m_grade = -1;
    int m_knowledge = -1;
    int m_category = -1;
    int m_pendingGrade = -1;
    int m_pendingKnowledge = -1;
    int m_pendingCategory = -1;
    QStringList m_gradeIds;
    QMap<QString, QStringList> m_knowledgeByGrade;
};
