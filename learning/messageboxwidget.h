#pragma once

#include "shell/framekit/basewindow.h"

class QLabel;
class QPushButton;

// The small notice of the cache-task dialog "你选择的视频已加入离线缓存列表": the lesson picked is
// in the offline cache already. "查看缓存" leads to the cache page, "确定" back to the dialog.
// Either button closes the notice; its owner shows it again when needed.
class MessageBoxWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit MessageBoxWidget(QWidget* parent = nullptr);

    // The widget the notice centres on (not owned); null: its parent.
    void setOwnerWidget(QWidget* owner);
    void centerOn();

public slots:
    void on_pushButton_check_clicked();
    void on_pushButton_yes_clicked();

signals:
    void sigShowDownLoad();
    void sigConfirmClicked();

private:
    void buildForm();
    // Closes the notice and lets its native window go; the next showing makes a new one.
    void closeAndRelease();

    QWidget* m_owner = nullptr;
    QLabel* m_labelImage = nullptr;
    QLabel* m_labelMessage = nullptr;
    QPushButton* m_pushButtonCheck = nullptr;
    QPushButton* m_pushButtonYes = nullptr;
};
