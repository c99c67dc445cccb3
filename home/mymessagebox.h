#pragma once

#include "shell/framekit/basewindow.h"

class QLabel;
class QPushButton;

// The notice shown when a course the pupil wants to buy is bought already or has an unfinished
// order: its one button opens the pupil's order page of the service in the system browser
// (through a signed link). Created once by the home page and only shown and hidden.
class MyMessageBox : public BaseWindow
{
    Q_OBJECT
public:
    explicit MyMessageBox(QWidget* parent = nullptr);

public slots:
    void slotPushButtonCloseClicked();
    void on_pushButton_goOrder_clicked();

private:
    void buildForm();

    QLabel* m_labelTitle = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_pushButtonGoOrder = nullptr;
};
