#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

// The user card that drops down under the main window's user photo: the signed-in pupil's
// photo, name, grade and school, the membership button and the logout button. A child widget of
// the main window, drawn over its pages; the main window shows and hides it as the pointer moves.
class UserWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSchoolWidth = 190;

    explicit UserWidget(QWidget* parent = nullptr);

    // The parts (for the main window and tests).
    QLabel* photoLabel() const { return m_labelUserPhoto; }
    QLabel* nameLabel() const { return m_labelUserName; }
    QLabel* gradeLabel() const { return m_labelUserGrade; }
    QLabel* schoolLabel() const { return m_labelUserSchool; }
    QPushButton* vipButton() const { return m_pushButtonVip; }
    QPushButton* logoutButton() const { return m_pushButtonLogout; }

signals:
    void signalLogoutClicked();
    // The legacy-xp OS profile: the membership page is wanted inside the client.
    void signalVipClicked();

public slots:
    void showUserWidget();
    void slotOpenMemberClicked();
    void on_pushButton_vip_clicked();
    void on_pushButton_logout_clicked();
    void slotUserInfo(bool ok, QMap<QString, QString> info);
    void slotReplyPixmapLoad(QNetworkReply* reply);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();

    QNetworkAccessManager* m_photoLoader = nullptr;
    QLabel* m_labelUserPhoto = nullptr;
    QLabel* m_labelUserName = nullptr;
    QLabel* m_labelUserGrade = nullptr;
    QLabel* m_labelUserSchool = nullptr;
    QPushButton* m_pushButtonVip = nullptr;
    QPushButton* m_pushButtonLogout = nullptr;
};
