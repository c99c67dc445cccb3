#pragma once

#include "shell/framekit/basewindow.h"

#include <QString>

class MyTipBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The parent lock's password dialog. In set-password mode a parent sets and confirms a password
// and the main window locks; in enter-password mode the right password unlocks it again. The
// password lives only in this object: it is never written anywhere.
class LockWidget : public BaseWindow
{
    Q_OBJECT
public:
    enum Mode : int { EnterPassword = 0, SetPassword = 1 };

    explicit LockWidget(QWidget* parent = nullptr);

    void setMode(int mode);

    // The parts (for tests).
    QLineEdit* passwordEdit() const { return m_lineEditPassword; }
    QLineEdit* confirmEdit() const { return m_lineEditConfirm; }
    QPushButton* lockButton() const { return m_pushButtonLock; }
    QPushButton* unlockButton() const { return m_pushButtonUnlock; }
    QLabel* titleLabel() const { return m_labelTitle; }
    MyTipBox* tipBox() const { return m_tipBox; }

signals:
    void sigLockMainWidget();
    void sigUnlockMainWidget();

public slots:
    void slotPushButtonCancelClicked();
    void slotLockWidget();
    void slotUnlockWidget();
    void slotCloseLockWidget();
    void on_pushButton_Lock_clicked();
    void on_pushButton_Unlock_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    void initTitleBar();
    void showTip(const QString& text);
    // Centres over the main window with or without the stays-on-top hint and shows the dialog.
    void showOverParent(bool onTop);

    QString m_lockPassword;
    MyTipBox* m_tipBox = nullptr;
    QLabel* m_labelTitle = nullptr;
    QLineEdit* m_lineEditPassword = nullptr;
    QLineEdit* m_lineEditConfirm = nullptr;
    QPushButton* m_pushButtonLock = nullptr;
    QPushButton* m_pushButtonUnlock = nullptr;
    QLabel* m_labelTips = nullptr;
};
