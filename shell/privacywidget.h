#pragma once

#include "shell/framekit/basewindow.h"

class QLabel;
class QPushButton;

// The privacy-policy prompt: the policy has changed, and the signed-in user agrees ("同意") or
// declines ("再想想", or the title bar's close button), which logs the user out. The link in the
// text opens the policy page in the system browser.
class PrivacyWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit PrivacyWidget(QWidget* parent = nullptr);

    // The parts (for tests).
    QLabel* privacyLink() const { return m_labelPrivacy; }
    QPushButton* agreeButton() const { return m_pushButtonAgree; }
    QPushButton* disagreeButton() const { return m_pushButtonDisagree; }

signals:
    void sigDisagreeClicked();
    void sigAgreeClicked();

public slots:
    void on_pushButton_agree_clicked();
    void on_pushButton_disagree_clicked();
    void slotPrivacyShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    // Closes the prompt and releases its native window; the object stays for the next time.
    void closePrompt();

    QLabel* m_labelPrivacy = nullptr;
    QPushButton* m_pushButtonAgree = nullptr;
    QPushButton* m_pushButtonDisagree = nullptr;
};
