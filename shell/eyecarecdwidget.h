#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// The rest overlay: a grey veil over the main window's body with a ten-minute countdown and the
// button that ends the rest. A child widget of the main window, never a window of its own. The
// countdown only changes the look; the rest ends with the button, early or late.
class EyeCareCDWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRestSeconds = 600;

    explicit EyeCareCDWidget(QWidget* parent = nullptr);

    void startCountDown();

    // The parts and the count (for the main window and tests).
    int secondsLeft() const { return m_secondsLeft; }
    bool isCounting() const { return m_countdownTimer.isActive(); }
    QLabel* countdownLabel() const { return m_label; }
    QPushButton* continueButton() const { return m_pushButton; }

signals:
    void sigEyeCareCDOver();

public slots:
    void slotOneSecondOver();
    void on_pushButton_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();

    int m_secondsLeft = kRestSeconds;
    QTimer m_countdownTimer;
    QWidget* m_widget = nullptr;
    QWidget* m_widget2 = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_pushButton = nullptr;
};
