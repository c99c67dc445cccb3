#pragma once

#include <QMutex>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The marketing picture pop-up: a grey veil over the whole main window with the offered picture
// in the middle, an optional countdown and a close button. Clicking the picture opens a web page,
// the membership page or a course page, by the offer's action type. A child of the main window,
// made per offer; it deletes itself when it closes.
class MarketWidget : public QWidget
{
    Q_OBJECT
public:
    enum ActiveType : int { OpenWebPage = 1, OpenMembership = 2, OpenCourse = 3 };

    MarketWidget(QVariantMap map, QSize size, QWidget* parent);

    // The course page of a type-3 offer for the signed-in user, or an empty text when the course
    // id is not a decimal number.
    QString coursePageUrl() const;

    // The parts (for tests).
    QLabel* timeLabel() const { return m_labelTime; }
    QPushButton* imageButton() const { return m_pushButtonImage; }
    QPushButton* closeButton() const { return m_pushButtonClose; }
    QWidget* imageArea() const { return m_widgetImage; }

    // The user id the offer's encoded "userid" stands for (the inverse of the pop-up request's
    // encoding); -1 when the text is not such a code.
    static qint64 decodeUserId(const QString& encoded);

signals:
    // The legacy-xp OS profile: the membership page is wanted inside the client.
    void signalVipClicked();

public slots:
    void on_pushButton_image_clicked();
    void slotCountTimer();
    void on_pushButtonClose_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();

    QTimer* m_countdownTimer = nullptr;
    QWidget* m_owner = nullptr;
    QString m_picturePath;
    QString m_actionData;
    QString m_userId;
    int m_secondsLeft = 0;
    int m_actionType = 0;
    QMutex m_countdownLock;

    QWidget* m_widgetImage = nullptr;
    QLabel* m_labelTime = nullptr;
    QPushButton* m_pushButtonImage = nullptr;
    QPushButton* m_pushButtonClose = nullptr;
};
