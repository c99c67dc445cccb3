#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QMovie;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

// The side panel of the lesson window. Its list page shows the lessons of the play list as a
// plain list or as a chapter tree (the lesson window fills them), a wait animation while a list
// loads and, under a catalogue list, a badge bar. Its course-ware page holds the course-ware
// viewer under the caption "内容课件", with the bars "返回列表" (back to the list) and
// "下载课件" (save the course-ware). Exactly one page is visible.
class PlayAnthologyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PlayAnthologyWidget(QWidget* parent = nullptr);

    // The header's look for the list (true) or the tree (false); remembered, the views are not
    // switched.
    void setListMode(bool list);
    bool isListMode() const { return m_listMode; }
    // The wait animation instead of the list and the tree, or the view of the current mode.
    void setWaiting(bool waiting);
    void setDocumentVisible(bool visible);
    bool isDocumentVisible() const;
    void setBadgeVisible(bool visible);
    void showExclusiveBadge(const QString& text);
    void showLimitedFreeBadge();
    void addDocumentWidget(QWidget* viewer);

    QListWidget* listWidget() const { return m_listWidget; }
    QTreeWidget* treeWidget() const { return m_treeWidget; }

public slots:
    void on_pushButton_clicked();
    void on_pushButton_downWare_clicked();
    void slotShowPlayAnthoWidget();
    void slotHidePlayAnthoWidget();
    void slotPlayItemClicked(int index);

signals:
    // The retract bar or "返回列表" was clicked; the list page is already shown again.
    void signalsRetractClicked();
    // The download bar or "下载课件" was clicked.
    void signalsDownWareClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* buildDocumentPage();
    QWidget* buildListPage();
    void showListPage();

    // The form.
    QWidget* m_widgetShowDoc = nullptr;
    QLabel* m_label = nullptr;
    QVBoxLayout* m_verticalLayoutDoc = nullptr;
    QWidget* m_widgetRetractBtn = nullptr;
    QPushButton* m_pushButton = nullptr;
    QWidget* m_widgetDownWare = nullptr;
    QPushButton* m_pushButtonDownWare = nullptr;
    QWidget* m_widgetBottom = nullptr;
    QWidget* m_widgetPlayList = nullptr;
    QWidget* m_widgetImage = nullptr;
    QLabel* m_labelImage = nullptr;
    QLabel* m_labelPlayList = nullptr;
    QListWidget* m_listWidget = nullptr;
    QTreeWidget* m_treeWidget = nullptr;
    QWidget* m_widgetLabelWait = nullptr;
    QLabel* m_labelWait = nullptr;
    QMovie* m_waitMovie = nullptr;
    QWidget* m_widgetSymbol = nullptr;
    QLabel* m_labelExclusive = nullptr;
    QLabel* m_labelFreeIcon = nullptr;
    QLabel* m_labelSymbol = nullptr;

    bool m_retractPressed = false;
    bool m_downWarePressed = false;
    // The panel starts as a list; every filling pass of the lesson window sets the mode.
    bool m_listMode = true;
};
