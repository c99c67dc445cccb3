#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// A chapter row of the side panel's chapter tree: the chapter title with an expand or collapse
// picture. A chapter that is itself a lesson (it has a guidance id) shows a status picture and a
// "查看课件" button instead and is marked like a lesson row. The row never expands its tree item
// itself: its owner does that when the row reports a click.
class PlayTutorTitleWidget : public QWidget
{
    Q_OBJECT
public:
    // `treeId` is the chapter's position in the chapter list.
    explicit PlayTutorTitleWidget(int treeId, QWidget* parent = nullptr);

    int treeId() const { return m_treeId; }
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // The chapter's own lesson; shows the status picture.
    void setGuidanceId(const QString& id);
    QString guidanceId() const { return m_guidanceId; }
    // The position of the chapter's own lesson in the owner's list of lessons.
    void setIndex(int index);
    int index() const { return m_index; }
    // Hides the expand control and shows or hides the course-ware button.
    void setDocButtonsVisible(bool show);
    bool hasDocButtons() const { return m_docButtonsShown; }
    // A plain chapter turns its picture over (every call); a chapter that is a lesson is marked
    // as playing (true) or not (false).
    void toggleExpand(bool select);
    // The expand picture is shown: the chapter counts as closed.
    bool isCollapsed() const { return m_collapsed; }
    bool isSelected() const { return m_selected; }

    void setCoursewarePath(const QString& path);
    QString coursewarePath() const { return m_coursewarePath; }
    void setCoursewareType(int type);
    int coursewareType() const { return m_coursewareType; }

public slots:
    void on_pushButton_doc_clicked();
    void on_pushButton_expand_clicked();
    void on_pushButton_collect_clicked();

signals:
    // From toggleExpand: id is -100 for a plain chapter, else the own lesson's index (the form
    // without id stands for -100).
    void sigItemClicked(int treeId, int id = -100);
    // The expand (true) or collapse (false) picture was clicked.
    void sigTreeItemClick(int treeId, bool isExpand);
    // The guidance id read as a number.
    void sigDocumentClicked(int id);

private:
    void buildForm();

    QWidget* m_widgetStatus = nullptr;
    QLabel* m_labelStatus = nullptr;
    QLabel* m_labelTitle = nullptr;
    QWidget* m_widgetBtn = nullptr;
    QPushButton* m_pushButtonExpand = nullptr;
    QPushButton* m_pushButtonCollect = nullptr;
    QWidget* m_widgetDoc = nullptr;
    QPushButton* m_pushButtonDoc = nullptr;
    QLabel* m_labelDoc = nullptr;

    QString m_title;
    QString m_guidanceId;
    int m_index = -1;
    QString m_coursewarePath;
    int m_coursewareType = 0;
    bool m_docButtonsShown = false;
    bool m_selected = false;
    bool m_collapsed = true;
    int m_treeId = 0;
};
