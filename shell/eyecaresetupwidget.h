#pragma once

#include "shell/framekit/basewindow.h"

class QButtonGroup;
class QPushButton;

// The study-length dialog of the title bar's eye-care button: 20, 30 or 40 minutes of continuous
// use before the rest prompt. A confirmed new choice is reported in milliseconds.
class EyeCareSetUpWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit EyeCareSetUpWidget(QWidget* parent = nullptr);

    // Minutes of the highlighted button (0 before anything is highlighted) and of the last
    // confirmed or loaded choice.
    int selectedMinutes() const { return m_selectedMinutes; }
    int savedMinutes() const { return m_savedMinutes; }
    QPushButton* timeButton(int minutes) const;
    QPushButton* okButton() const { return m_pushButtonOk; }

signals:
    void sigEyeCareTimeChanged(int ms);

public slots:
    void slotPushButtonCloseClicked();
    void on_pushButton_ok_clicked();
    void buttonTimeSelect(int buttonTimeId);
    void slotEyeCareShow();
    void slotLoadUserEyeCareTime(int userTime);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();

    QButtonGroup* m_timeGroup = nullptr;
    int m_selectedMinutes = 0;
    int m_savedMinutes = 20;
    QPushButton* m_pushButtonOk = nullptr;
};
