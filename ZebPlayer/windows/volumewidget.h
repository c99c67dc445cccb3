#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

// The volume pop-up shown above a player's volume button: the level as a number, a vertical
// slider from 0 to 100 and a mute button whose picture follows the level. Every change of the
// level is reported by sigSliderValueChanged; leaving the pop-up by sigLeaveWidget.
class VolumeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VolumeWidget(QWidget* parent = nullptr);

    // Keeps the size; the left edge at x and the bottom edge on the row y - 1.
    void moveToPoint(int x, int y);
    bool isMouseInside() const;
    bool isMuted() const { return m_muted; }
    int value() const;

    QSlider* slider() const { return m_verticalSlider; }
    QPushButton* muteButton() const { return m_pushButton; }
    QLabel* valueLabel() const { return m_labelValue; }
    // The picture the mute button shows for a level.
    static QString pictureFor(int value);

public slots:
    void slotShowWidget();
    void slotSliderValueChanged(int value);
    void on_pushButton_clicked();

signals:
    void sigSliderValueChanged(int value);
    void sigLeaveWidget();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildForm();
    void showPicture(const QString& picture);

    // The form "VolumeWidget".
    QWidget* m_widgetBottom = nullptr;
    QWidget* m_widget = nullptr;
    QLabel* m_labelValue = nullptr;
    QSlider* m_verticalSlider = nullptr;
    QPushButton* m_pushButton = nullptr;
    QWidget* m_widget2 = nullptr;

    bool m_muted = false;
    int m_savedValue = 0;
    bool m_mouseInside = false;
};
