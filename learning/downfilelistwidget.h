#pragma once

#include "shell/framekit/basewindow.h"

#include <QString>
#include <QStringList>

class DownFileItemWidget;
class MessageBoxWidget;
class PainterWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The lesson window's cache-task dialog "缓存任务": the lessons of its play list, two to a row, to
// pick for the offline cache. "开始缓存" hands the picked lesson ids over; lessons cached already
// are greyed and cannot be picked, and picking one that is being cached, paused or waiting brings
// up the notice instead. For a catalogue or homework list the membership and purchase of each
// picked lesson is checked first. The dialog never starts a download itself.
//
// It closes on the "EyeCareTip" notification, and so does its notice.
class DownFileListWidget : public BaseWindow
{
    Q_OBJECT
public:
    // owner: the widget the dialog centres on; the lesson window passes itself and no parent.
    explicit DownFileListWidget(QWidget* owner, QWidget* parent = nullptr);
    ~DownFileListWidget() override;

    void setOwnerWidget(QWidget* owner);
    // True for a catalogue or homework list: titles from those records, and the gate on.
    void setRecordSource(bool courseListSource);
    bool isRecordSource() const { return m_courseListSource; }
    void moveToParentCenter();

    QStringList lessonIds() const { return m_lessonIds; }
    QStringList pickedIds() const { return m_pickedIds; }
    // The cell of a lesson, or null.
    DownFileItemWidget* cellOf(const QString& lessonId) const;
    QTableWidget* table() const { return m_tableWidget; }
    QCheckBox* selectAllBox() const { return m_checkBox; }
    QPushButton* startButton() const { return m_pushButtonStart; }
    QPushButton* closeButton() const { return m_pushButtonClose; }
    MessageBoxWidget* notice() const { return m_notice; }

public slots:
    // Fills the table with the lessons and shows the dialog; index: the lesson the pupil is on.
    void slotShowDownFileListWidget(int index, QStringList ids);
    void slotDealCacheDownFinished(bool ok, QString id);
    void on_pushButton_close_clicked();
    void on_checkBox_clicked();
    void slotItemClicked(QString id);
    void slotItemCancelClicked(QString id);
    void on_pushButton_start_clicked();
    void slotShowDownCache();
    void slotConfirm();

signals:
    void sigCacheDownStartClcked(QStringList ids);
    void sigShowCacheDown();
    void sigOpenMemberClicked();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Gate { Pass, Membership, Purchase };

    void buildForm();
    void clearTable();
    QList<DownFileItemWidget*> cells() const;
    void setSelectAllTicked(bool ticked);
    void showNotice();
    QString titleOf(const QString& id) const;
    static Gate gateOf(const QString& id);
    // The message box of a lesson that may not be cached; true when answered with yes.
    bool askAbout(Gate gate);

    QWidget* m_owner = nullptr;
    QStringList m_lessonIds;
    QStringList m_pickedIds;
    QString m_lastClickedId;
    MessageBoxWidget* m_notice = nullptr;
    bool m_courseListSource = false;

    QWidget* m_body = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_pushButtonClose = nullptr;
    PainterWidget* m_widgetList = nullptr;
    QTableWidget* m_tableWidget = nullptr;
    PainterWidget* m_widgetBar = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QPushButton* m_pushButtonStart = nullptr;
};
