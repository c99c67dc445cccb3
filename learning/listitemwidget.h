#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class RingsProgressbar;

// One lesson row of the learning page's lists: a ring with the learned share, the lesson and
// chapter lines, the lesson length, a state button that says what the pupil can do next and a
// delete button shown while the pointer is over the row. The row shows what it is given and
// reports clicks; its owner decides state, share and what a click does.
class ListItemWidget : public QWidget
{
    Q_OBJECT
public:
    // What the state button offers.
    enum ListItemState : int { NotStarted = 0, InProgress = 1, Learned = 2, MembershipNeeded = 3 };

    explicit ListItemWidget(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setContent(const QString& content);
    // Seconds as decimal text, shown as hours:minutes:seconds.
    void setTime(const QString& seconds);
    void setCourseId(const QString& id);
    QString courseId() const { return m_courseId; }
    void setIndex(int index);
    int index() const { return m_index; }
    void setState(int state);
    int state() const { return m_state; }
    // Stores min(percent, 100) and shows it in the ring.
    void setProgress(int percent);
    int progress() const { return m_progress; }
    void setDeleteDisabled(bool disabled);

    // "%1:%2:%3" of hours, minutes and seconds of a decimal seconds text, each part the last two
    // characters of "00" and the number.
    static QString timeText(const QString& seconds);

signals:
    void sigItemClicked(int index);
    void sigDeletePushButtonClicked(QString courseId);
    void sigOpenMemberClick();

public slots:
    void slotUpdateProgressbar();
    void slotPushButtonClicked();
    void slotDeletePushButtonClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();

    // The form "Form".
    QFrame* m_frame = nullptr;
    RingsProgressbar* m_widgetProgressBar = nullptr;
    QLabel* m_labelVip = nullptr;
    QLabel* m_labelContent = nullptr;
    QLabel* m_labelTitle = nullptr;
    QLabel* m_labeTime = nullptr;
    QPushButton* m_pushButton = nullptr;
    QWidget* m_widget = nullptr;
    QPushButton* m_pushButtonDelete = nullptr;

    QTimer* m_progressTimer = nullptr;
    int m_progress = 0;
    int m_state = NotStarted;
    QString m_courseId;
    int m_index = 0;
    bool m_deleteDisabled = false;
};
